#pragma once

namespace quorvex::testing {

// An engine file layer that stands for a failing disk. While it lives it is the engine's default layer
// (the bank's connections open through it) and passes every call to the layer it replaced; it counts
// the points where the engine changes a file: each write, sync, truncate and delete, and each open of a
// file for writing other than the database itself (a journal, a new file). Armed, it fails one point,
// the nth counted since it was armed, with the error the disk would give there, once.
//
// The program's own file steps are counted with the engine's through programStep().
//
// Handles opened before it was made keep the layer they were opened with: release the files first.
class FaultVfs {
  public:
    // How the armed point fails.
    enum class Kind {
        DiskFull,  // a write says the disk is full, the other points an input/output error
        IoError,   // every point says input/output error
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Counts from zero and fails nothing.
    void count();
    // Counts from zero and fails the point numbered `point` (1-based).
    void arm(int point, Kind kind);
    // Fails nothing from now on; the count goes on.
    void disarm();

    // The points passed since count() or arm().
    int points() const;
    // True once the armed point has been failed.
    bool fired() const;

    // One point of the program's own file writes (store::setFileStepCheck), counted with the engine's:
    // 0 when it goes ahead, else the system error it fails with (ENOSPC for a write on a full disk,
    // EIO otherwise).
    static int programStep(bool isWrite);
};

}  // namespace quorvex::testing
