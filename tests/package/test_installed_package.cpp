// The Debian package as a user gets it: built with cpack, unpacked with dpkg-deb, its program folder
// made read-only, the packaged program started from there with a fresh home. The program's page is
// watched and clicked through the web engine's remote debugging port (the real page, no hooks in the
// program).
//
// As root a read-only folder can still be written, so the program is then run as the unprivileged
// user "nobody" through setpriv, which makes the program's own writability decision real; without
// setpriv the decision is forced through QUORVEX_DATA=user and the test says so.

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>
#include <cerrno>

#include "store/connection.h"
#include "store/query.h"

namespace {

// The uid and gid given to setpriv and chown for the unprivileged run.
constexpr uid_t kNobody = 65534;
// Bounds how long pageShowing waits for the program and its web engine to show the expected text.
constexpr int kStartTimeoutMs = 90000;

// Opens bank files in the same form the program uses, with the store's password appended; used for
// the user's bank and the reference copy.
QString connectionStringForFile(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;user ID=Admin;Data Source=") + path +
           QStringLiteral(";Persist Security Info=false;Jet OLEDB:Database Password=") +
           quorvex::store::kDatabasePassword;
}

// Runs a command to its end (bounded); returns its exit code, -1 when it could not run or timed out.
int run(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 300000) {
    // Both output channels are merged, so the captured output holds the command's errors in order
    // with the rest.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // On a time-out the process is killed and given 5 s to end; whatever it printed is still
    // returned, with -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        if (output) {
            *output = QString::fromLocal8Bit(process.readAll());
        }
        return -1;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    // A crash also gives -1, so a crashed command is never mistaken for one that returned a real
    // code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int freePort() {
    // Listening on port 0 lets the system pick a free port; the server closes when it goes out of
    // scope, so the program's debugging listener can take that port.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Every file under the folder with its size, mode and content hash.
QStringList snapshot(const QString& folder) {
    // Each line holds the relative path, the permission bits in hex, and for files the size and
    // SHA-1 of the content. Sorting makes the result independent of iteration order, so comparing
    // two snapshots catches any entry that was added, removed, changed in content or changed in
    // mode.
    QStringList lines;
    // Hidden and system entries are included, so dotfiles left in the program folder also show up.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString line = QDir(folder).relativeFilePath(path) + QLatin1Char(' ') +
                       QString::number(static_cast<int>(info.permissions()), 16);
        if (info.isFile()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            line += QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
        lines.append(line);
    }
    lines.sort();
    return lines;
}

// Symlinks are skipped and lstat is used, so a link is never followed out of the tree. Making the
// tree writable adds only the owner's write bit, while making it read-only clears the owner, group
// and other write bits: 0755 becomes 0555, then 0755 again; 0644 becomes 0444, then 0644 again.
void setTreeWritable(const QString& folder, bool writable) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    // The folder itself is added because the iterator yields only the entries below it.
    QStringList paths{folder};
    while (it.hasNext()) {
        paths.append(it.next());
    }
    for (const QString& path : paths) {
        struct stat info {};
        // An entry that cannot be stat'ed is left unchanged.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            continue;
        }
        const mode_t write = S_IWUSR | S_IWGRP | S_IWOTH;
        // The mask keeps only the permission bits of st_mode and drops the file-type bits.
        const mode_t mode = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~write);
        ::chmod(QFile::encodeName(path).constData(), mode & 07777);
    }
}

// One page of the program through the remote debugging protocol.
class DevToolsPage {
  public:
    // The spy is made before the socket opens, so a quick connection is not missed. Every message
    // received is parsed and kept in replies_, where evaluate finds its answer by id. The return
    // value tells whether the connection came up within 10 s.
    bool open(const QString& webSocketUrl) {
        QSignalSpy connected(&socket_, &QWebSocket::connected);
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_, [this](const QString& text) {
            replies_.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket_.open(QUrl(webSocketUrl));
        return connected.wait(10000);
    }
    // The value of a script expression; an invalid QJsonValue when no answer came in time.
    QJsonValue evaluate(const QString& expression) {
        // Each request gets a new id, so its reply can be picked out from the others kept in
        // replies_.
        const int id = nextId_++;
        // returnByValue asks for the value itself instead of a remote object reference, so it fits
        // in the JSON reply.
        const QJsonObject params{{QStringLiteral("expression"), expression},
                                 {QStringLiteral("returnByValue"), true}};
        const QJsonObject message{{QStringLiteral("id"), id},
                                  {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
                                  {QStringLiteral("params"), params}};
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        QElapsedTimer timer;
        timer.start();
        // qWait keeps the event loop running, which lets the socket deliver replies while this
        // waits.
        while (timer.elapsed() < 10000) {
            for (const QJsonObject& reply : std::as_const(replies_)) {
                if (reply.value(QStringLiteral("id")).toInt() == id) {
                    // The answer sits at result.result.value of the reply.
                    return reply.value(QStringLiteral("result"))
                        .toObject()
                        .value(QStringLiteral("result"))
                        .toObject()
                        .value(QStringLiteral("value"));
                }
            }
            QTest::qWait(50);
        }
        // Undefined turns into false with toBool and an empty string with toString, so callers
        // fail their comparisons instead of crashing.
        return QJsonValue(QJsonValue::Undefined);
    }

  private:
    QWebSocket socket_;
    // Every reply received on the socket, looked up by id.
    QList<QJsonObject> replies_;
    int nextId_ = 1;
};

}  // namespace

class TestInstalledPackage : public QObject {
    Q_OBJECT
  private:
    // Holds the built package, the unpacked root, the home, the reference copy and the newer bank;
    // all of it is removed with the test object.
    QTemporaryDir work_;
    QString deb_;
    QString root_;     // the unpacked package
    // Ends in a slash, so file names are appended directly.
    QString program_;  // root_/opt/quorvex/
    QString home_;
    // True only when the test runs as root and setpriv was found.
    bool asNobody_ = false;
    // The program that startProgram began; null when none is running.
    QProcess* running_ = nullptr;
    int port_ = 0;

    // Set by runsFromReadOnlyFolderWithUserData and used by newerPackageKeepsTheUsersFile.
    // favouriteId_ stays 0 unless that earlier test reached its end.
    QString firstQuestion_;
    qint64 favouriteId_ = 0;

    // With HOME set to home_ and XDG_DATA_HOME removed, this is where the program is expected to
    // put its copy of the bank.
    QString userBank() const { return home_ + QStringLiteral("/.local/share/quorvex/Data/med.mdb"); }

    QString noteFile() const { return home_ + QStringLiteral("/.local/share/quorvex/installed-bank.ini"); }

    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // A missing or unreadable file reads as an empty array, so comparing a file that is absent
        // before and after still matches.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Script: the value of the favourite button of a question on the page.
    static QString favouriteButtonValue(qint64 questionId) {
        // Among all favourite buttons, this picks the one whose onclick names this question. If
        // none does, reading .value throws, and evaluate returns an invalid value.
        return QStringLiteral(
                   "Array.from(document.querySelectorAll(\"input[name=tolvanescbt]\")).find(function (b) "
                   "{ return b.getAttribute('onclick').indexOf(\"'http://scbt%1'\") >= 0; }).value")
            .arg(questionId);
    }

    QStringList depends() {
        QString out;
        // dpkg-deb prints the Depends field. Each comma-separated item is trimmed and cut at the
        // first space, which keeps only the package name: "libfoo (>= 1.2)" gives "libfoo", and "a
        // | b" gives "a".
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QStringLiteral("Depends")}, &out, 30000);
        QStringList names;
        for (const QString& item : out.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            names.append(item.trimmed().section(QLatin1Char(' '), 0, 0));
        }
        return names;
    }

    void startProgram() {
        // A new port is taken at each start, and pageShowing polls that port.
        port_ = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME points at the fresh home and the XDG variables are removed, so every per-user path
        // the program derives comes from home_.
        env.insert(QStringLiteral("HOME"), home_);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // Offscreen needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   QStringLiteral("--no-sandbox --disable-gpu"));
        env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port_));
        // Root without setpriv could write the read-only folder, so the user data place is forced
        // instead of being decided by the program.
        if (::geteuid() == 0 && !asNobody_) {
            env.insert(QStringLiteral("QUORVEX_DATA"), QStringLiteral("user"));
        }
        running_ = new QProcess(this);
        running_->setProcessEnvironment(env);
        running_->setWorkingDirectory(home_);
        // The program's output goes straight into the test log.
        running_->setProcessChannelMode(QProcess::ForwardedChannels);
        const QString executable = program_ + QStringLiteral("quorvex");
        if (asNobody_) {
            // setpriv sets the real and effective uid and gid to kNobody and clears the
            // supplementary groups, so none of root's group rights remain.
            running_->start(
                QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), executable});
        } else {
            running_->start(executable, {});
        }
        QVERIFY2(running_->waitForStarted(10000), qPrintable(running_->errorString()));
    }

    void stopProgram() {
        // Does nothing when no program is running, so cleanupTestCase can call it unconditionally.
        if (running_ == nullptr) {
            return;
        }
        // The program is asked to end first and killed only if it has not ended within 20 s.
        running_->terminate();
        if (!running_->waitForFinished(20000)) {
            running_->kill();
            running_->waitForFinished(10000);
        }
        delete running_;
        running_ = nullptr;
        reapOrphans();
    }

    // The engine's helper processes outlive a terminated program for a moment; as their subreaper
    // this test collects them, so that no zombies stay behind.
    static void reapOrphans() {
        // waitpid(-1, WNOHANG) collects any exited child. ECHILD means none are left and the loop
        // ends. Zero means children are still running, so it sleeps 100 ms. A positive pid loops
        // at once to collect the next one. The whole wait is bounded at 10 s.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
            if (pid < 0 && errno == ECHILD) {
                return;
            }
            if (pid <= 0) {
                QThread::msleep(100);
            }
        }
    }

    // Connects to the main page once it shows `text`; null when it did not within the time-out.
    std::unique_ptr<DevToolsPage> pageShowing(const QString& text) {
        QNetworkAccessManager network;
        QElapsedTimer timer;
        timer.start();
        // The text is encoded as a one-element JSON array and the brackets are cut off, which
        // gives a quoted, escaped literal: a"b becomes "a\"b", so the probe expression stays
        // valid.
        const QString probe =
            QStringLiteral("document.body ? document.body.innerText.indexOf(%1) >= 0 : false")
                .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1));
        while (timer.elapsed() < kStartTimeoutMs) {
            // A program that has already exited cannot show the page, so the wait ends early
            // instead of running the full time-out.
            if (running_->state() == QProcess::NotRunning) {
                qWarning("the program ended early, exit code %d", running_->exitCode());
                return nullptr;
            }
            // /json lists the debugging targets. Until the engine is listening, the reply is empty
            // and the loop tries again.
            QNetworkReply* reply =
                network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(port_))));
            QSignalSpy done(reply, &QNetworkReply::finished);
            if (!reply->isFinished()) {
                done.wait(5000);
            }
            const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
            reply->deleteLater();
            for (const QJsonValue& target : targets) {
                const QJsonObject object = target.toObject();
                // Only the program's main page counts: its type must be page and its URL must end
                // in /ty.html.
                if (object.value(QStringLiteral("type")).toString() != QLatin1String("page") ||
                    !object.value(QStringLiteral("url")).toString().endsWith(QLatin1String("/ty.html"))) {
                    continue;
                }
                auto page = std::make_unique<DevToolsPage>();
                // A page that does not show the text yet is dropped, and a fresh connection is
                // tried 500 ms later.
                if (page->open(object.value(QStringLiteral("webSocketDebuggerUrl")).toString()) &&
                    page->evaluate(probe).toBool()) {
                    return page;
                }
            }
            QTest::qWait(500);
        }
        return nullptr;
    }

    QString userFlag(qint64 questionId) {
        quorvex::store::Connection connection(connectionStringForFile(userBank()));
        quorvex::store::Query query(connection);
        query.setSql(QStringLiteral("select scbt from question where id=?"));
        query.setParams({questionId});
        query.open();
        const QString value =
            query.isEmpty() ? QStringLiteral("<none>") : query.fieldByName(QStringLiteral("scbt")).asString();
        connection.close();
        return value;
    }

    // The content of the first question of the tree's first chapter, read the way the tree is built.
    QString firstChapterQuestion(const QString& bankPath) {
        // Follows the tree: the row with code 1, then its first child, then that child's first
        // child, which is the chapter. It then takes the chapter's questions ordered by qtypeid,
        // readtext id and question id. Any step that finds nothing leaves an empty result.
        quorvex::store::Connection connection(connectionStringForFile(bankPath));
        quorvex::store::Query query(connection);
        // The lambda reuses the one query for each step.
        const auto firstId = [&query](const QString& sql) {
            query.setSql(sql);
            query.open();
            return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("id")).asString();
        };
        const QString root = firstId(QStringLiteral("select * from tree where code=1"));
        const QString section = firstId(QStringLiteral("select * from tree where parentid=") + root);
        const QString chapter = firstId(QStringLiteral("select * from tree where parentid=") + section);
        query.setSql(QStringLiteral("select q.content from question q join readtext r on q.readtextid=r.id "
                                    "where r.treeid=") +
                     chapter + QStringLiteral(" order by r.qtypeid, r.id, q.id"));
        query.open();
        const QString content =
            query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("content")).asString();
        connection.close();
        return content;
    }

  private Q_SLOTS:
    void initTestCase() {
        // After this check the process becomes a child subreaper, so engine helpers orphaned by
        // the program are re-parented here and reapOrphans can wait for them.
        QVERIFY(work_.isValid());
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // The cpack command and the build folder come from compile definitions.
        const QString cpack = QStringLiteral(QUORVEX_CPACK_COMMAND);
        const QString out = work_.filePath(QStringLiteral("out"));
        QString log;
        QCOMPARE(run(cpack,
                     {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
                      QStringLiteral("--config"), QStringLiteral(QUORVEX_BUILD_DIR "/CPackConfig.cmake")},
                     &log),
                 0);
        const QStringList debs = QDir(out).entryList({QStringLiteral("quorvex_*_amd64.deb")}, QDir::Files);
        // Exactly one package must be produced; otherwise cpack's log is shown.
        QVERIFY2(debs.size() == 1, qPrintable(log));
        deb_ = out + QLatin1Char('/') + debs.first();

        root_ = work_.filePath(QStringLiteral("root"));
        // dpkg-deb -x unpacks the files without installing them, so the test needs no system
        // changes.
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root_}), 0);
        program_ = root_ + QStringLiteral("/opt/quorvex/");

        home_ = work_.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home_));
        asNobody_ = ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
        if (asNobody_) {
            // nobody must reach the unpacked program and own its home.
            ::chmod(QFile::encodeName(work_.path()).constData(), 0755);
            // The program writes its data under home_ as kNobody, so kNobody must own it.
            QVERIFY(::chown(QFile::encodeName(home_).constData(), kNobody, kNobody) == 0);
            qInfo("the program runs as nobody: its own decision finds the program folder read-only");
        } else if (::geteuid() == 0) {
            qInfo("no setpriv: the data place is forced with QUORVEX_DATA=user");
        }
    }

    void cleanupTestCase() {
        // The program is stopped, the owner's write bits are restored and the home is given back
        // to the current uid, so the temporary folder can be removed.
        stopProgram();
        if (!program_.isEmpty()) {
            setTreeWritable(program_, true);
        }
        // Files the program made as nobody.
        if (!home_.isEmpty()) {
            run(QStringLiteral("chown"), {QStringLiteral("-R"), QString::number(::geteuid()), home_}, nullptr,
                30000);
        }
    }

    void packageHoldsTheProgramFolder_data() {
        QTest::addColumn<QString>("path");
        for (const char* path :
             {"opt/quorvex/quorvex", "opt/quorvex/ty.html", "opt/quorvex/Data/med.mdb",
              "opt/quorvex/help/index.html", "opt/quorvex/tp", "opt/quorvex/pictures", "usr/bin/quorvex-bank",
              "usr/share/applications/quorvex.desktop", "usr/share/metainfo/io.quorvex.Quorvex.metainfo.xml",
              "usr/share/icons/hicolor/16x16/apps/quorvex.png",
              "usr/share/icons/hicolor/48x48/apps/quorvex.png",
              "usr/share/icons/hicolor/256x256/apps/quorvex.png", "usr/share/doc/quorvex/copyright",
              "usr/share/doc/quorvex/changelog.gz"}) {
            // Paths are relative to the unpacked root and are used as row names.
            QTest::newRow(path) << QString::fromLatin1(path);
        }
    }
    void packageHoldsTheProgramFolder() {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(root_ + QLatin1Char('/') + path), qPrintable(path));
    }

    void launcherAndIcon() {
        // The launcher must point at the absolute installed path, not at a path inside the build.
        QCOMPARE(QFileInfo(root_ + QStringLiteral("/usr/bin/quorvex")).symLinkTarget(),
                 QStringLiteral("/opt/quorvex/quorvex"));
        const QImage icon(root_ + QStringLiteral("/usr/share/icons/hicolor/48x48/apps/quorvex.png"));
        QCOMPARE(icon.size(), QSize(48, 48));
        // A transparent corner and an opaque centre show that the icon keeps its alpha channel.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        QVERIFY(icon.pixelColor(24, 24).alpha() == 255);
        QFile desktop(root_ + QStringLiteral("/usr/share/applications/quorvex.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(desktop.readAll());
        // The leading line break makes each key match only at the start of a line. Exec is
        // followed by a line break, so it takes no arguments.
        QVERIFY(entry.contains(QStringLiteral("\nName[zh_CN]=")));
        QVERIFY(entry.contains(QStringLiteral("\nCategories=Education;")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=quorvex\n")));
    }

    void dependencies_data() {
        QTest::addColumn<QString>("package");
        // The first two rows are found by the packaging from the program; the other two are
        // declared.
        QTest::newRow("computed from the program") << "libqt6webenginecore6";
        QTest::newRow("computed: the bank engine") << "libsqlcipher0";
        QTest::newRow("CJK font") << "fonts-noto-cjk";
        QTest::newRow("Qt's Chinese texts") << "qt6-translations-l10n";
    }
    void dependencies() {
        QFETCH(QString, package);
        const QStringList names = depends();
        QVERIFY2(names.contains(package), qPrintable(names.join(QStringLiteral(", "))));
    }

    void lintianFindsNoErrors() {
        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty()) {
            QSKIP("lintian is not installed (scripts/install-deps.sh installs it)");
        }
        QString out;
        const int code =
            run(QStringLiteral("lintian"), {QStringLiteral("--no-tag-display-limit"), deb_}, &out);
        // Only a failure to run fails here. Lintian's exit code is ignored, and only lines tagged
        // E: count as errors.
        QVERIFY2(code != -1, qPrintable(out));
        QStringList errors;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("E: "))) {
                errors.append(line);
            }
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void runsFromReadOnlyFolderWithUserData() {
        // What the first chapter must show, from a copy of the installed bank.
        const QString reference = work_.filePath(QStringLiteral("reference.mdb"));
        // The test reads a copy, so it never opens the installed file itself.
        QVERIFY(QFile::copy(program_ + QStringLiteral("Data/med.mdb"), reference));
        firstQuestion_ = firstChapterQuestion(reference);
        const QString& firstQuestion = firstQuestion_;
        QVERIFY(!firstQuestion.isEmpty());

        // The snapshot is taken after the folder is made read-only, so the mode bits are part of
        // what must stay unchanged.
        setTreeWritable(program_, false);
        const QStringList before = snapshot(program_);

        // First start: the installed bank is copied into the user's folder and the chapter shows.
        startProgram();
        std::unique_ptr<DevToolsPage> page = pageShowing(firstQuestion);
        QVERIFY2(page, "the first chapter did not show");
        // The first start has copied the bank into the user's folder.
        QVERIFY(QFileInfo::exists(userBank()));

        // Mark the chapter's first question as a favourite with the page's own button.
        const QString button = QStringLiteral("document.querySelector(\"input[name=tolvanescbt]\")");
        // The first favourite button's onclick holds the scbt link with the question's id, and the
        // digits are captured from it; no match gives 0.
        const QString onclick =
            page->evaluate(button + QStringLiteral(".getAttribute('onclick')")).toString();
        const qint64 questionId =
            QRegularExpression(QStringLiteral("http://scbt(\\d+)")).match(onclick).captured(1).toLongLong();
        QVERIFY2(questionId > 0, qPrintable(onclick));
        QCOMPARE(page->evaluate(button + QStringLiteral(".value")).toString(), QStringLiteral("收藏本题"));
        // The flag is empty before the click, so a "1" afterwards can only come from the click.
        QCOMPARE(userFlag(questionId), QString());
        // The comma expression makes evaluate return true once the click has run.
        page->evaluate(button + QStringLiteral(".click(), true"));
        // Polls the user's bank for up to 30 s until the click's write shows there.
        QTRY_COMPARE_WITH_TIMEOUT(userFlag(questionId), QStringLiteral("1"), 30000);
        page.reset();
        stopProgram();

        // Second start: the user's file is kept, and the page shows the favourite as marked.
        startProgram();
        page = pageShowing(firstQuestion);
        QVERIFY2(page, "the first chapter did not show after the restart");
        // After the restart the button's label shows the question as already a favourite.
        QCOMPARE(page->evaluate(favouriteButtonValue(questionId)).toString(), QStringLiteral("取消收藏"));
        QCOMPARE(userFlag(questionId), QStringLiteral("1"));
        page.reset();
        stopProgram();

        // Two runs left every file and mode in the program folder unchanged.
        QCOMPARE(snapshot(program_), before);
        // The note of the installed bank sits beside the user's bank: no other folder took the data.
        QVERIFY(QFileInfo::exists(noteFile()));
        // Set only after everything above passed, so the next test skips on any earlier failure.
        favouriteId_ = questionId;
    }

    void newerPackageKeepsTheUsersFile() {
        if (favouriteId_ == 0) {
            QSKIP("needs the favourite of the run before");
        }
        // A newer package: the bank built again (a new file, same questions) is installed.
        const QString bankTool = root_ + QStringLiteral("/usr/bin/quorvex-bank");
        const QString newer = work_.filePath(QStringLiteral("newer"));
        QString out;
        // The sample bank is built again into its own folder, so the installed bank can be
        // replaced by a different file holding the same questions.
        QVERIFY2(run(bankTool,
                     {QStringLiteral("build"),
                      QStringLiteral(QUORVEX_SOURCE_DIR "/resources/sample-bank/bank.json"),
                      QStringLiteral("-o"), newer},
                     &out) == 0,
                 qPrintable(out));
        const QString installed = program_ + QStringLiteral("Data/med.mdb");
        // The folder is made writable only long enough to swap the bank file, then made read-only
        // again.
        setTreeWritable(program_, true);
        QVERIFY(QFile::remove(installed));
        QVERIFY(QFile::copy(newer + QStringLiteral("/Data/med.mdb"), installed));
        setTreeWritable(program_, false);
        const QByteArray noteBefore = readAll(noteFile());

        // The program keeps the user's file (the favourite still shows) and offers the new bank; an offer
        // left unanswered is made again at the next start, so nothing is noted.
        startProgram();
        std::unique_ptr<DevToolsPage> page = pageShowing(firstQuestion_);
        QVERIFY2(page, "the first chapter did not show with a newer installed bank");
        QCOMPARE(page->evaluate(favouriteButtonValue(favouriteId_)).toString(), QStringLiteral("取消收藏"));
        page.reset();
        stopProgram();
        // The note file is unchanged after the unanswered offer.
        QCOMPARE(readAll(noteFile()), noteBefore);

        // Taking the new bank with the packaged bank tool (the program's own update, from the command line).
        const QString user = userBank();
        // import-marks takes the user's bank and the installed one and writes the result over the
        // user's file.
        QVERIFY2(run(bankTool, {QStringLiteral("import-marks"), user, installed, QStringLiteral("-o"), user},
                     &out) == 0,
                 qPrintable(out));
        QCOMPARE(userFlag(favouriteId_), QStringLiteral("1"));
        // The update leaves exactly one backup of the user's former file beside it, and the
        // favourite survives in the new bank.
        QCOMPARE(QDir(QFileInfo(user).absolutePath())
                     .entryList({QStringLiteral("med.mdb.before-update-*")}, QDir::Files)
                     .size(),
                 1);
        // The user's file is now the new bank: an encrypted bank starts with its own random salt.
        QCOMPARE(readAll(user).left(16), readAll(installed).left(16));
    }
};

// Runs the tests inside a full application, with an event loop for the processes, network and web
// socket.
QTEST_MAIN(TestInstalledPackage)
#include "test_installed_package.moc"
