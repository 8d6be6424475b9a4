// A VFS shim in front of SQLite's own that refuses what a read-only file, a
// read-only folder or a full disk would refuse, the way the unix VFS reports
// it, and passes everything else through. Tests run as any user (root ignores
// file modes), so this is how they make a store that cannot be written.
// While a FaultyVfs lives it is SQLite's default; set FaultyVfs::fault.
#pragma once

#include <sqlite3.h>  // Required for: the VFS interface

namespace enginetest {

enum class Fault { None, ReadOnlyFile, ReadOnlyFolder, FullDisk };

class FaultyVfs {
public:
    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "hexpop-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() { sqlite3_vfs_unregister(&vfs_); }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;
    static inline Fault fault = Fault::None;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real VFS's file, right after this struct
    };
    static FaultyVfs& self(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_vfs* r = self(vfs).real_;
        int exists = 0;
        if (name) r->xAccess(r, name, SQLITE_ACCESS_EXISTS, &exists);
        if (fault == Fault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !exists) return SQLITE_CANTOPEN;
        if (fault == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = r->xOpen(r, name, f->real, flags, outFlags);
        if (rc == SQLITE_OK) f->base.pMethods = &kMethods;
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        if (fault == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
        return self(vfs).real_->xDelete(self(vfs).real_, name, syncDir);
    }
    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        if (fault == Fault::FullDisk) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), data, n, at);
    }
    // The journal's index: it cannot be created in a read-only folder, nor grown on a full disk.
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (fault == Fault::ReadOnlyFolder) return SQLITE_CANTOPEN;
        if (fault == Fault::FullDisk && extend) return SQLITE_IOERR_SHMSIZE;
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static const sqlite3_io_methods kMethods;

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

inline const sqlite3_io_methods FaultyVfs::kMethods = {
    .iVersion = 2,  // with the journal's index, without memory mapping
    .xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    .xRead = [](sqlite3_file* f, void* d, int n,
                sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), d, n, at); },
    .xWrite = write,
    .xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); },
    .xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    .xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
    .xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    .xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    .xCheckReservedLock = [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    .xFileControl = [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    .xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    .xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    .xShmMap = shmMap,
    .xShmLock = [](sqlite3_file* f, int at, int n,
                   int flags) { return real(f)->pMethods->xShmLock(real(f), at, n, flags); },
    .xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    .xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); },
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

}  // namespace enginetest
