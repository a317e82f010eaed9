#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quorvex::testing {

// A home folder of the test's own for as long as it lives: HOME and XDG_CONFIG_HOME point into a
// temporary folder, and are put back afterwards. The desktop's name of the documents folder is written
// where the system keeps it (user-dirs.dirs), as a Chinese desktop does.
class FakeHome {
  public:
    FakeHome()
        : home_(qgetenv("HOME")),
          configHome_(qgetenv("XDG_CONFIG_HOME")),
          hadConfigHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(folder_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    }
    ~FakeHome() {
        qputenv("HOME", home_);
        if (hadConfigHome_) {
            qputenv("XDG_CONFIG_HOME", configHome_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    FakeHome(const FakeHome&) = delete;
    FakeHome& operator=(const FakeHome&) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    // Names `relative` (under the home folder) as the documents folder, without creating it.
    bool nameDocumentsFolder(const QString& relative) const {
        QDir().mkpath(configFolder());
        QFile dirs(configFolder() + QStringLiteral("/user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        const QByteArray line = "XDG_DOCUMENTS_DIR=\"$HOME/" + relative.toUtf8() + "\"\n";
        return dirs.write(line) == line.size();
    }

  private:
    QString configFolder() const { return folder_.filePath(QStringLiteral(".config")); }

    QTemporaryDir folder_;
    QByteArray home_;
    QByteArray configHome_;
    bool hadConfigHome_;
};

}  // namespace quorvex::testing
