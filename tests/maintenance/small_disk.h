#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <cerrno>

namespace quorvex::testing {

// A real file system of a few kilobytes (tmpfs), mounted on a temporary folder for the life of the
// object: writes beyond its size fail as on a full disk. Mounting needs root (the tests run as root in
// CI); mounted() is false where it cannot be mounted.
class SmallDisk {
  public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4) + "k,mode=0755";
        mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                                             options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The mount point, without a trailing separator.
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace quorvex::testing
