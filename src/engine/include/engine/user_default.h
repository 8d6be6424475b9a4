// engine/user_default.h - the persistent key-value store (SQLite) in the save
// directory.
//
// Keys and values are byte strings, stored exactly (any bytes, embedded NULs
// included); booleans are the texts "true" and "false". The database is
// "<writablePath>/userdefault.sqlite" unless open() is given another path;
// instance() opens it on first use.
//
// Durability: every set or delete is its own SQLite transaction (WAL journal,
// synchronous=NORMAL), so once it returns the change survives the process
// being killed, and a kill at any moment, even mid-write, leaves each key with
// its old or its new value, never a mix. flush() checkpoints the journal with
// fsync, which makes everything so far survive a power loss as well.
// A file SQLite reports as corrupt (or one holding another program's table)
// is reported on stderr, moved aside to "<name>.broken" (its journal to
// "<name>.broken-wal") and replaced by an empty one. A file that can be read
// but not written (read-only file or folder, full disk, I/O error on write)
// is never replaced: its values are copied into memory and the store goes on
// there, the file untouched. Likewise when a write fails later on. When no
// file can be used at all, the store lives in memory only. In each of these
// cases isPersistent() is false and saveProblem() says why, so the game can
// tell the player that progress is not being saved.
//
// Dependencies: SQLite, FileUtils (the default path). Threads: main thread only.
//
//   auto& ud = hx::UserDefault::instance();
//   ud.setStringForKey("data", base64);   // on disk once it returns
//   ud.flush();                           // and safe from power loss
//   bool never = ud.getBoolForKey("never_rate", false);
#pragma once

#include <string>  // Required for: std::string

struct sqlite3;
struct sqlite3_stmt;

namespace hx {

class UserDefault {
public:
    static UserDefault& instance();  // the process-wide store; opens lazily at the writable path
    UserDefault() = default;         // a separate store (tests, tools); opens lazily like instance()
    ~UserDefault();                  // closes
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // [SECTION] Opening
    bool open(const std::string& path = "");  // closes any open file, opens path ("" = writablePath + "userdefault.sqlite"); false when it fell back to memory
    void close();  // checkpoints and closes; the next call opens the default path again
    bool isOpen() const { return db_ != nullptr; }  // a database (file or memory) is in use
    bool isPersistent() const {
        return db_ != nullptr && !memoryOnly_;
    }                                                  // false before opening and when kept in memory
    const std::string& path() const { return path_; }  // the file in use ("" before opening)
    const std::string& saveProblem() const {
        return saveProblem_;
    }  // why values are not being saved to path() (SQLite's reason, e.g. "attempt to write a readonly database"); "" while they are

    // [SECTION] Values
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");  // the stored value, or defaultValue when the key is absent (an empty stored value is returned as "")
    long long valueSize(const std::string& key);  // bytes of the stored value, without copying it out, so a caller with a cap refuses a huge one unread (SQLite still reads the key's entry once to find it); -1 when absent
    void setStringForKey(const std::string& key, const std::string& value);  // stored and committed when it returns (a message on stderr if the disk refuses)
    bool getBoolForKey(const std::string& key, bool defaultValue = false);  // "true" -> true, "false" -> false; absent or any other text -> defaultValue
    void setBoolForKey(const std::string& key, bool value);  // stores "true" or "false"
    void deleteValueForKey(const std::string& key);          // removes the key; nothing when absent
    void flush();  // fsyncs everything committed so far (power-loss safe); cheap to call every frame

private:
    enum class OpenResult { Ok, Broken, Unwritable, Failed };
    void ensureOpen();
    OpenResult tryOpen(const std::string& file, std::string& why);
    bool openReadOnlyCopy(const std::string& file);
    static sqlite3* copyToMemory(sqlite3* source);
    bool adoptMemory(sqlite3* memory);
    int prepareStatements();
    void openMemory();
    void closeDb();
    bool handleFailure(int rc, const char* what, const std::string& key);
    bool keepInMemory(int rc);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* length_ = nullptr;
    std::string path_;
    bool memoryOnly_ = false;
    std::string saveProblem_;
};

}  // namespace hx
