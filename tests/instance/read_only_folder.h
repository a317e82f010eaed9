#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorvex::testing {

// A folder this process cannot write into while the object lives: mode 0555, and when the test runs
// as root (who writes anywhere) the process acts as user nobody meanwhile. isValid() is false when
// the folder could be written all the same (no right to change the user).
class ReadOnlyFolder {
  public:
    ReadOnlyFolder() {
        path_ = dir_.path() + QStringLiteral("/read-only");
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        QDir().mkpath(path_);
        ::chmod(QFile::encodeName(path_).constData(), 0555);
        if (::geteuid() == 0 && ::seteuid(kNobody) == 0) {
            switched_ = true;
        }
        QFile probe(path_ + QStringLiteral("/probe"));
        valid_ = !probe.open(QIODevice::WriteOnly);
    }
    ~ReadOnlyFolder() {
        if (switched_) {
            [[maybe_unused]] const int restored = ::seteuid(0);
        }
        ::chmod(QFile::encodeName(path_).constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isValid() const { return valid_; }
    // Without a trailing "/".
    QString path() const { return path_; }

  private:
    static constexpr uid_t kNobody = 65534;
    QTemporaryDir dir_;
    QString path_;
    bool switched_ = false;
    bool valid_ = false;
};

}  // namespace quorvex::testing
