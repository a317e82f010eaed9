/*
 * Wraps the engine's default SQLite file layer in a pass-through layer that counts every call that
 * changes a file and can fail one of them. The FaultVfs constructor stores the real default layer
 * in a process-wide State, fills a static sqlite3_vfs whose methods forward to it, and registers
 * that as the default; the destructor makes the real layer the default again. Each opened file is
 * a FaultFile header followed, in the same allocation, by the real layer's file, and kFileMethods
 * forwards to that file. Writes, syncs, truncates, deletes and creating opens other than the main
 * database first go through pass(), which numbers the point and returns the armed error once;
 * programStep() puts the program's own file steps on the same count.
 */
#include "fault_vfs.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quorvex::testing {

namespace {

// One layer at a time: the state the file methods reach.
struct State {
    // Kept once set: handles opened through the layer may outlive it (the program keeps its handles for
    // the life of the process), and their journals are still opened and deleted through it.
    sqlite3_vfs* real = nullptr;
    // True from construction to destruction; a second FaultVfs made while it is set throws.
    bool active = false;
    std::atomic<int> points{0};
    // The 1-based number of the point to fail, compared with points in pass().
    std::atomic<int> armedAt{0};  // 0: nothing armed
    std::atomic<bool> fired{false};
    // A FaultVfs::Kind held as its integer value.
    std::atomic<int> kind{0};
};

// A function-local static, so the state is built on first use and shared by every callback.
State& state() {
    static State s;
    return s;
}

// Counts one point; the error to fail it with, or SQLITE_OK.
int pass(int ioError, bool isWrite) {
    State& s = state();
    // The pre-increment numbers points from 1: after arm(3, ...), the first and second points pass
    // and the third is failed.
    const int n = ++s.points;
    const int armedAt = s.armedAt.load();
    // Each increment gives a distinct n, so at most one caller matches armedAt; the exchange
    // records the firing for fired() and lets the error out only once.
    if (armedAt == 0 || n != armedAt || s.fired.exchange(true)) {
        return SQLITE_OK;
    }
    // DiskFull changes only writes, to SQLITE_FULL; every other point gets the ioError its caller
    // passed.
    if (isWrite && static_cast<FaultVfs::Kind>(s.kind.load()) == FaultVfs::Kind::DiskFull) {
        return SQLITE_FULL;
    }
    return ioError;
}

// base must stay the first member, because the engine's sqlite3_file* is cast straight to
// FaultFile*; szOsFile reserves room for the real file behind it.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  // the layer's own file, right after this struct
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

int faultClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    // When the real file has no methods there is nothing to close, so OK is returned without
    // calling through.
    return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
// Reads change nothing, so they are forwarded without counting.
int faultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int faultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // A failed point returns before the real write, so the file stays as it was.
    if (const int rc = pass(SQLITE_IOERR_WRITE, true); rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int faultTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int rc = pass(SQLITE_IOERR_TRUNCATE, false); rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}
int faultSync(sqlite3_file* file, int flags) {
    if (const int rc = pass(SQLITE_IOERR_FSYNC, false); rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}
// File size, locking, file controls and shared memory change no file contents and are not counted.
int faultFileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}
int faultLock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, level);
}
int faultUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}
int faultCheckReservedLock(sqlite3_file* file, int* result) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, result);
}
int faultFileControl(sqlite3_file* file, int op, void* argument) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, argument);
}
int faultSectorSize(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}
int faultDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}
int faultShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** memory) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmMap(real, page, pageSize, extend, memory);
}
int faultShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void faultShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    real->pMethods->xShmBarrier(real);
}
int faultShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
int faultFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    sqlite3_file* real = realOf(file);
    // kFileMethods declares version 3, so the engine may ask for a mapping even when the real
    // file's methods are older; a null pointer with OK makes it read normally instead.
    if (real->pMethods->iVersion < 3) {
        *pointer = nullptr;
        return SQLITE_OK;
    }
    return real->pMethods->xFetch(real, offset, amount, pointer);
}
int faultUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    sqlite3_file* real = realOf(file);
    // With no xFetch below, no mapping was ever handed out, so there is nothing to release.
    if (real->pMethods->iVersion < 3) {
        return SQLITE_OK;
    }
    return real->pMethods->xUnfetch(real, offset, pointer);
}

// Version 3 of sqlite3_io_methods; the entries must follow the struct's field order.
const sqlite3_io_methods kFileMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    // pMethods stays null until the real open succeeds, because the engine calls xClose on a file
    // only when pMethods is set.
    wrapper->base.pMethods = nullptr;
    // The real file goes in the space szOsFile reserves just past the wrapper.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // The database itself is opened read-write whether or not anything is written; a new file or a
    // journal is a write.
    const bool forWriting =
        (flags & SQLITE_OPEN_CREATE) != 0 && ((flags & SQLITE_OPEN_MAIN_DB) == 0 || name == nullptr);
    // A main database with a name and CREATE is not counted; a journal, or a temporary file (null
    // name), opened with CREATE is.
    if (forWriting) {
        // A failed open returns before the real xOpen, so no file is created.
        if (const int rc = pass(SQLITE_CANTOPEN, false); rc != SQLITE_OK) {
            return rc == SQLITE_FULL ? SQLITE_FULL : SQLITE_CANTOPEN;
        }
    }
    sqlite3_vfs* real = state().real;
    const int rc = real->xOpen(real, name, wrapper->real, flags, outFlags);
    // The wrapper gets methods only when the real layer left its file open, so the engine closes
    // the wrapper exactly when the real file needs closing.
    if (wrapper->real->pMethods != nullptr) {
        wrapper->base.pMethods = &kFileMethods;
    }
    return rc;
}
int faultDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    // Deleting a journal changes the disk, so it is a counted point.
    if (const int rc = pass(SQLITE_IOERR_DELETE, false); rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_vfs* real = state().real;
    return real->xDelete(real, name, syncDirectory);
}
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    sqlite3_vfs* real = state().real;
    return real->xAccess(real, name, flags, result);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_vfs* real = state().real;
    return real->xFullPathname(real, name, size, out);
}
void* faultDlOpen(sqlite3_vfs*, const char* name) {
    sqlite3_vfs* real = state().real;
    return real->xDlOpen(real, name);
}
void faultDlError(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = state().real;
    real->xDlError(real, size, out);
}
void (*faultDlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    sqlite3_vfs* real = state().real;
    return real->xDlSym(real, library, symbol);
}
void faultDlClose(sqlite3_vfs*, void* library) {
    sqlite3_vfs* real = state().real;
    real->xDlClose(real, library);
}
int faultRandomness(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = state().real;
    return real->xRandomness(real, size, out);
}
int faultSleep(sqlite3_vfs*, int microseconds) {
    sqlite3_vfs* real = state().real;
    return real->xSleep(real, microseconds);
}
int faultCurrentTime(sqlite3_vfs*, double* now) {
    sqlite3_vfs* real = state().real;
    return real->xCurrentTime(real, now);
}
// The real layer may leave xGetLastError null; 0 is returned then.
int faultGetLastError(sqlite3_vfs*, int size, char* out) {
    sqlite3_vfs* real = state().real;
    return real->xGetLastError != nullptr ? real->xGetLastError(real, size, out) : 0;
}
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    sqlite3_vfs* real = state().real;
    return real->xCurrentTimeInt64(real, now);
}

// A static, because the engine keeps the registered pointer and handles opened through it may
// outlive the FaultVfs.
sqlite3_vfs& layer() {
    static sqlite3_vfs vfs{};
    return vfs;
}

}  // namespace

FaultVfs::FaultVfs() {
    State& s = state();
    if (s.active) {
        throw std::logic_error("one failing-disk layer at a time");
    }
    // Initializes the engine so the default layer is registered before it is looked up.
    sqlite3_initialize();
    if (s.real == nullptr) {
        s.real = sqlite3_vfs_find(nullptr);
    }
    if (s.real == nullptr) {
        throw std::runtime_error("the engine has no file layer");
    }
    s.active = true;
    sqlite3_vfs& vfs = layer();
    // Cleared whole before refilling, so no field from an earlier registration is left.
    vfs = sqlite3_vfs{};
    // Version 2 supplies xCurrentTimeInt64 but none of the system-call methods of version 3.
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + s.real->szOsFile;
    vfs.mxPathname = s.real->mxPathname;
    vfs.zName = "quorvex-faults";
    vfs.xOpen = faultOpen;
    vfs.xDelete = faultDelete;
    vfs.xAccess = faultAccess;
    vfs.xFullPathname = faultFullPathname;
    vfs.xDlOpen = faultDlOpen;
    vfs.xDlError = faultDlError;
    vfs.xDlSym = faultDlSym;
    vfs.xDlClose = faultDlClose;
    vfs.xRandomness = faultRandomness;
    vfs.xSleep = faultSleep;
    vfs.xCurrentTime = faultCurrentTime;
    vfs.xGetLastError = faultGetLastError;
    vfs.xCurrentTimeInt64 = faultCurrentTimeInt64;
    // Counting starts at zero before the layer becomes the default, so its first point is number
    // 1.
    count();
    sqlite3_vfs_register(&vfs, 1);
}

FaultVfs::~FaultVfs() {
    State& s = state();
    // Clears any armed point, so handles that stay on this layer fail nothing afterward.
    count();
    // Left registered (not as the default) for the handles opened through it; new ones use the real layer.
    sqlite3_vfs_register(s.real, 1);
    s.active = false;
}

void FaultVfs::count() {
    State& s = state();
    s.armedAt = 0;
    s.fired = false;
    s.points = 0;
}

void FaultVfs::arm(int point, Kind kind) {
    State& s = state();
    // armedAt is cleared first and set last, so a pass() running in between sees nothing armed
    // rather than a new target against the old count.
    s.armedAt = 0;
    s.fired = false;
    s.points = 0;
    s.kind = static_cast<int>(kind);
    s.armedAt = point;
}

void FaultVfs::disarm() {
    // Leaves points and fired alone, so a test can still read how far the run went.
    state().armedAt = 0;
}

int FaultVfs::points() const {
    return state().points.load();
}

bool FaultVfs::fired() const {
    return state().fired.load();
}

int FaultVfs::programStep(bool isWrite) {
    // The program's steps fail with ENOSPC (a write under DiskFull) or EIO (any other armed
    // point), in place of an engine code.
    switch (pass(SQLITE_IOERR, isWrite)) {
        case SQLITE_OK:
            return 0;
        case SQLITE_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

}  // namespace quorvex::testing
