// The persistent key-value store: one SQLite table, prepared statements only.
//
// Why a kill never tears a value: each set is one SQLite transaction, and in
// WAL mode a transaction only counts once its commit frame is in the journal
// with a valid checksum; the reader ignores any half-written tail. So a
// process killed mid-write leaves the last committed value of every key.
// synchronous=NORMAL skips the fsync per commit (a kill does not lose what
// the kernel already holds); flush() checkpoints, which fsyncs the journal
// and then the database, for power loss. Without WAL (a filesystem lacking
// shared memory) the rollback journal with synchronous=FULL gives the same
// guarantees at one fsync per write.

#include "engine/user_default.h"

#include <sqlite3.h>   // Required for: the database
#include <sys/stat.h>  // Required for: stat (does the file exist)
#include <unistd.h>    // Required for: unlink

#include <cctype>  // Required for: std::isalnum (file URIs)
#include <cstdio>  // Required for: std::rename

#include "engine/file_utils.h"  // Required for: the default path in the save directory
#include "engine/save_sync.h"   // Required for: saveWritten (the browser keeps each commit)
#include "engine_log.h"

namespace hx {
namespace {

constexpr char kFileName[] = "userdefault.sqlite";
constexpr char kSchema[] = "CREATE TABLE IF NOT EXISTS kv(k BLOB PRIMARY KEY NOT NULL, v BLOB NOT NULL) WITHOUT ROWID";
constexpr char kSelect[] = "SELECT v FROM kv WHERE k = ?1";
constexpr char kUpsert[] = "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v";
constexpr char kDelete[] = "DELETE FROM kv WHERE k = ?1";
constexpr char kLength[] = "SELECT length(v) FROM kv WHERE k = ?1";  // length() of a blob does not load its bytes
constexpr int kBusyTimeoutMs = 2000;  // another instance of the game writing at the same moment

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file may be whole but cannot take writes: read-only file or folder, a
// full disk, an I/O error. Such a file is read and kept, never replaced.
bool isUnwritable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_PERM;
}

// "file:" URI of a path, for opening it immutable (no lock, no journal).
std::string immutableUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) uri += static_cast<char>(c);
        else uri += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return uri + "?immutable=1";
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The damaged file and its journal go aside together: a journal left beside a
// fresh database would be replayed into it.
bool moveAside(const std::string& file) {
    const std::string broken = file + ".broken";
    ::unlink((broken + "-wal").c_str());
    ::unlink((broken + "-journal").c_str());
    bool ok = !exists(file) || std::rename(file.c_str(), broken.c_str()) == 0;
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string side = file + suffix;
        if (exists(side)) ok = std::rename(side.c_str(), (broken + suffix).c_str()) == 0 && ok;
    }
    ::unlink((file + "-shm").c_str());  // only a cache of the journal's index
    return ok;
}

void bindBytes(sqlite3_stmt* st, int index, const std::string& bytes) {
    // A zero-length blob must still bind as a blob, not NULL: pass a non-null pointer.
    sqlite3_bind_blob64(st, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// Runs one statement that returns no rows.
int execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The first column of the first row of sql, or "" with rc set.
std::string queryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    std::string text;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            if (t) text = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return text;
}

}  // namespace

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

UserDefault::~UserDefault() { closeDb(); }

// [SECTION] Opening
bool UserDefault::open(const std::string& path) {
    closeDb();
    path_ = path.empty() ? FileUtils::instance().writablePath() + kFileName : path;
    std::string why;
    OpenResult result = tryOpen(path_, why);
    if (result == OpenResult::Broken) {
        engineLog("key-value store '%s' is unusable (%s); moving it to '%s.broken' and starting empty", path_.c_str(),
                  why.c_str(), path_.c_str());
        result = moveAside(path_) ? tryOpen(path_, why) : OpenResult::Failed;
    }
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Unwritable && openReadOnlyCopy(path_)) {
        engineLog("key-value store '%s' cannot be written (%s); its values are read and kept in memory, nothing is saved",
                  path_.c_str(), why.c_str());
        saveProblem_ = why;
        return false;
    }
    engineLog("cannot open the key-value store '%s' (%s); keeping values in memory only", path_.c_str(), why.c_str());
    openMemory();
    saveProblem_ = why;
    return false;
}

void UserDefault::close() {
    closeDb();
    path_.clear();
}

void UserDefault::ensureOpen() {
    if (!db_ && path_.empty()) open();
}

UserDefault::OpenResult UserDefault::tryOpen(const std::string& file, std::string& why) {
    struct stat st {};
    const bool existed = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool foreign = false;
    why.clear();
    if (rc == SQLITE_OK) {
        // Read-only checks first, so that a file found unusable goes aside untouched.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        const std::string check = queryText(db_, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK && check != "ok") {
            rc = SQLITE_CORRUPT;
            why = "integrity check: " + check;
        }
        if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
            rc = SQLITE_READONLY;
            why = "read-only file";
        }
        if (rc == SQLITE_OK) rc = execute(db_, kSchema);  // nothing when the table exists
        if (rc == SQLITE_OK) {
            rc = prepareStatements();  // fails for a table of another shape
            foreign = (rc & 0xff) == SQLITE_ERROR;
        }
        const std::string mode = rc == SQLITE_OK ? queryText(db_, "PRAGMA journal_mode=WAL", rc) : "";
        if (rc == SQLITE_OK) rc = execute(db_, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    }
    if (rc == SQLITE_OK) return OpenResult::Ok;
    if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    closeDb();
    // Only a file SQLite finds damaged, or one holding another program's
    // table, is unusable. Anything else says nothing against the file.
    if (existed && (isCorruption(rc) || foreign)) return OpenResult::Broken;
    if (existed && isUnwritable(rc)) return OpenResult::Unwritable;
    return OpenResult::Failed;
}

// The values of a file that cannot take writes, copied into a store in
// memory: the game reads them and goes on, and what it writes stays in
// memory. A file whose folder cannot hold a journal (read-only folder, full
// disk) is opened immutable when the plain read-only open fails.
bool UserDefault::openReadOnlyCopy(const std::string& file) {
    for (const bool immutable : {false, true}) {
        sqlite3* source = nullptr;
        const std::string name = immutable ? immutableUri(file) : file;
        int rc = sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            const std::string check = queryText(source, "PRAGMA quick_check", rc);
            if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
        }
        sqlite3* copy = rc == SQLITE_OK ? copyToMemory(source) : nullptr;
        sqlite3_close_v2(source);
        if (copy != nullptr && adoptMemory(copy)) return true;
    }
    return false;
}

// An in-memory database holding what `source` holds; nullptr when it fails.
sqlite3* UserDefault::copyToMemory(sqlite3* source) {
    sqlite3* memory = nullptr;
    bool ok = sqlite3_open(":memory:", &memory) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
        ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (ok && execute(memory, kSchema) == SQLITE_OK) return memory;
    sqlite3_close_v2(memory);
    return nullptr;
}

// Closes what is open and goes on with `memory`; false when it is not a store.
bool UserDefault::adoptMemory(sqlite3* memory) {
    closeDb();
    db_ = memory;
    memoryOnly_ = true;
    if (prepareStatements() == SQLITE_OK) return true;
    closeDb();
    return false;
}

int UserDefault::prepareStatements() {
    int rc = sqlite3_prepare_v2(db_, kSelect, -1, &select_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kLength, -1, &length_, nullptr);
    return rc;
}

void UserDefault::openMemory() {
    memoryOnly_ = true;
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK && execute(db_, kSchema) == SQLITE_OK && prepareStatements() == SQLITE_OK)
        return;
    engineLog("cannot create an in-memory key-value store; values are not kept");
    closeDb();
    memoryOnly_ = true;
}

void UserDefault::closeDb() {
    for (sqlite3_stmt** st : {&select_, &upsert_, &delete_, &length_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);  // the last connection checkpoints and removes the journal
    db_ = nullptr;
    memoryOnly_ = false;
    saveProblem_.clear();
}

// Reports a failed statement. A database found corrupt while running is moved
// aside and replaced by an empty one; returns true when the caller should retry.
bool UserDefault::handleFailure(int rc, const char* what, const std::string& key) {
    engineLog("key-value store: cannot %s '%s': %s", what, key.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (memoryOnly_) return false;
    if (isUnwritable(rc)) return keepInMemory(rc);
    if (!isCorruption(rc)) return false;
    const std::string file = path_;
    closeDb();
    engineLog("key-value store '%s' is corrupt; moving it to '%s.broken' and starting empty", file.c_str(), file.c_str());
    if (moveAside(file)) {
        open(file);
    } else {
        engineLog("cannot move '%s' aside; keeping values in memory only", file.c_str());
        path_ = file;
        openMemory();
    }
    return true;
}

// The disk stopped taking writes (filled up, went read-only): the values so
// far go on in memory, so the game keeps what it changes in this run.
bool UserDefault::keepInMemory(int rc) {
    sqlite3* copy = copyToMemory(db_);
    if (copy == nullptr || !adoptMemory(copy)) return false;
    saveProblem_ = sqlite3_errstr(rc);
    engineLog("key-value store '%s' cannot be written any more (%s); values are kept in memory only", path_.c_str(),
              saveProblem_.c_str());
    return true;
}

// [SECTION] Values
std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && select_; ++attempt) {
        bindBytes(select_, 1, key);
        const int rc = sqlite3_step(select_);
        std::string value = defaultValue;
        if (rc == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select_, 0));
            const int size = sqlite3_column_bytes(select_, 0);
            value.assign(bytes ? bytes : "", bytes ? static_cast<size_t>(size) : 0);
        }
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return value;
        if (!handleFailure(rc, "read", key)) break;
    }
    return defaultValue;
}

long long UserDefault::valueSize(const std::string& key) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && length_; ++attempt) {
        bindBytes(length_, 1, key);
        const int rc = sqlite3_step(length_);
        const long long size = rc == SQLITE_ROW ? sqlite3_column_int64(length_, 0) : -1;
        sqlite3_reset(length_);
        sqlite3_clear_bindings(length_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return size;
        if (!handleFailure(rc, "measure", key)) break;
    }
    return -1;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && upsert_; ++attempt) {
        bindBytes(upsert_, 1, key);
        bindBytes(upsert_, 2, value);
        const int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc == SQLITE_DONE && !memoryOnly_) saveWritten();
        if (rc == SQLITE_DONE || !handleFailure(rc, "store", key)) return;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string text = getStringForKey(key, defaultValue ? "true" : "false");
    if (text == "true") return true;
    if (text == "false") return false;
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { setStringForKey(key, value ? "true" : "false"); }

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureOpen();
    for (int attempt = 0; attempt < 2 && delete_; ++attempt) {
        bindBytes(delete_, 1, key);
        const int rc = sqlite3_step(delete_);
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
        if (rc == SQLITE_DONE && !memoryOnly_) saveWritten();
        if (rc == SQLITE_DONE || !handleFailure(rc, "delete", key)) return;
    }
}

void UserDefault::flush() {
    if (!db_ || memoryOnly_) return;
    int copied = 0;  // journal frames written into the database now (-1 without a journal)
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied);
    if (rc != SQLITE_OK) engineLog("key-value store: flush failed: %s", sqlite3_errmsg(db_));
    else if (copied > 0) saveWritten();  // a flush with nothing new changes no file
}

}  // namespace hx
