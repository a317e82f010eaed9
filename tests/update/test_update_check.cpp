/*
 * Tests the update check against a tiny HTTP server that the test itself runs on the loopback
 * address, along with the helpers that build the update address, detect the updater and word the
 * new-version advice. Each row sets up a temporary program folder holding tmp.ini and, depending
 * on the row, predate.ini, update.ini or an app_upd script. It sets how the server answers, drives
 * UpdateChecker through checkOnDemand or startStartupCheck, and waits for the matching finished
 * signal. ScriptedDialogs records every message the checker shows and a launch callback records
 * what it would start, so the test can compare texts, titles, launches, the request line and the
 * bytes of tmp.ini.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/scripted_dialogs.h"
#include "mainwindow/update_check.h"
#include "mainwindow/version_check.h"

using quorvex::mainwindow::FileDownload;
using quorvex::mainwindow::UpdateChecker;
using quorvex::testing::ScriptedDialogs;

namespace {

// Answers every GET with one fixed response, or never answers at all.
class TinyHttpServer : public QObject {
  public:
    // Put after "HTTP/1.1 " as the status line; rows set a 404 or 500 text here to get an error
    // response.
    QByteArray status = "200 OK";
    // Sent unchanged after the headers, whatever the status.
    QByteArray body;
    // When false, no Content-Length header is sent, so the client can find the end of the body
    // only when the connection closes.
    bool sendLength = true;
    // When false, serve records the request and sends nothing, leaving the connection open so that
    // the client's time-out decides the outcome.
    bool answer = true;
    // First line of each complete request, in arrival order; the tests expect exactly one GET,
    // which also shows that a second click made no second request.
    QStringList requestLines;

    // listen() without a port lets the system pick a free one, which host() reads back.
    TinyHttpServer() {
        QVERIFY(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the loop drains
            // them all.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // A request can arrive in pieces, so each readyRead passes the socket to serve,
                // which buffers per socket.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The same host:port text builds the URL and replaces {host} in the expected messages.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

  private:
    // Waits until the header block is complete, then records the request line and, unless silent,
    // writes one response and closes.
    void serve(QTcpSocket* socket) {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        // The blank line "\r\n\r\n" ends the headers; until it arrives, the bytes are kept and
        // serve returns to wait for more.
        const int end = request.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // Keeps only the text before the first CRLF, for example "GET /radazir/zyb/Predate.ini
        // HTTP/1.1".
        requestLines.append(QString::fromLatin1(request.left(request.indexOf("\r\n"))));
        pending_.remove(socket);
        // A silent server still records the request, so tests can wait until the fetch has really
        // reached it.
        if (!answer) {
            return;
        }
        QByteArray response = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (sendLength) {
            response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        socket->write(response + "\r\n" + body);
        // Closing after the write ends the body; for rows without a length, this close is the only
        // end marker the client gets.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The smallest version file: a [File1] section with a Date key and CRLF line ends.
QByteArray versionFile(const QByteArray& date) {
    return "[File1]\r\nDate=" + date + "\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncate makes a shorter content fully replace a longer file left from an earlier write.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An absent file reads as "<missing>", which differs from every body and stale file the tests
    // expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A version file padded with comment lines to exactly `size` bytes.
QByteArray paddedVersionFile(const QByteArray& date, int size) {
    // With a ten-character date the base is 26 bytes and each comment line is 64 bytes. For 65536
    // the loop adds 1023 lines, reaching 65498, and the tail adds 38 semicolons.
    QByteArray content = versionFile(date);
    const QByteArray line = "; " + QByteArray(60, 'x') + "\r\n";
    // The loop stops before passing size, so the semicolon padding below is never negative for
    // sizes of at least the base file.
    while (content.size() + line.size() <= size) {
        content += line;
    }
    content += QByteArray(size - content.size(), ';');
    return content;
}

// One call of the launch callback: the program it would start and the folder it would start it in.
struct Launch {
    QString program;
    QString folder;
};

}  // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The check on demand fetches the version file from a real server on 127.0.0.1 and compares it
    // with predate.ini; one row per outcome. tmp.ini holds a later date before the check: a stale file
    // must never announce an update.
    void checkOnDemand_data() {
        // "silent" accepts but never answers, "none" closes the port before the check, "offline"
        // makes the reachability callback say no, and "no address" passes an empty URL.
        QTest::addColumn<QString>("server");  // "answers", "silent", "none", "offline" or "no address"
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("installed");  // predate.ini; empty: no file
        QTest::addColumn<bool>("updater");          // app_upd beside the program
        QTest::addColumn<QString>("message");       // {host} stands for the server's host
        QTest::addColumn<bool>("launched");

        const QByteArray ok = "200 OK";
        const QByteArray installed = versionFile("2011-03-04");
        // Expected texts for an announcement with an updater, for the installed version already
        // being the latest, and for the advice shown when no updater exists.
        const QString update = QStringLiteral("软件需要更新");
        const QString latest = QStringLiteral("已经是最新版本");
        const QString newVersion =
            QStringLiteral("有新版本（2011-03-05）。\n请向软件的发行者索取新版本：https://www.quorvex.cn/");
        // With an executable app_upd beside the program, a later date is announced and app_upd is
        // launched.
        QTest::newRow("later, updater present")
            << "answers" << ok << versionFile("2011-03-05") << installed << true << update << true;
        QTest::newRow("later, no updater")
            << "answers" << ok << versionFile("2011-03-05") << installed << false << newVersion << false;
        QTest::newRow("same date") << "answers" << ok << versionFile("2011-03-04") << installed << true
                                   << latest << false;
        QTest::newRow("earlier") << "answers" << ok << versionFile("2011-03-03") << installed << true
                                 << latest << false;
        // Dates compare as text, not as calendar days: after the year and hyphen, "3" sorts after
        // "1", so the unpadded fetched date counts as later.
        QTest::newRow("2011-3-5 is after 2011-12-01 as text")
            << "answers" << ok << versionFile("2011-3-5") << versionFile("2011-12-01") << true << update
            << true;
        QTest::newRow("2011-12-01 is before 2011-3-5 as text")
            << "answers" << ok << versionFile("2011-12-01") << versionFile("2011-3-5") << true << latest
            << false;
        // A byte-order mark, a comment line, lower-case section and key, blanks around "=" and
        // quotes around the value are all read; the row expects an update.
        QTest::newRow("names in another case, blanks, quotes")
            << "answers" << ok << QByteArray("\xEF\xBB\xBF; fetched\n[file1]\ndate = \"2011-03-05\"\n")
            << installed << true << update << true;
        // Only the Date under [File1] counts; a far later date in another section must not
        // announce anything.
        QTest::newRow("the date of another section is not read")
            << "answers" << ok << QByteArray("[Other]\nDate=2999-01-01\n[File1]\nDate=2011-03-04\n")
            << installed << true << latest << false;
        // Without predate.ini there is nothing to compare with, so even a far later fetched date
        // gives the missing-file message and no launch.
        QTest::newRow("no predate.ini")
            << "answers" << ok << versionFile("2999-03-05") << QByteArray() << true
            << QStringLiteral("无法检查更新：程序文件夹中没有本机的版本文件 predate.ini。") << false;
        QTest::newRow("404") << "answers" << QByteArray("404 Not Found") << versionFile("2011-03-05")
                             << installed << true
                             << QStringLiteral(
                                    "无法检查更新：更新服务器 {host} 返回了错误（HTTP 404）。\n请稍后再试。")
                             << false;
        QTest::newRow("500") << "answers" << QByteArray("500 Internal Server Error")
                             << versionFile("2011-03-05") << installed << true
                             << QStringLiteral(
                                    "无法检查更新：更新服务器 {host} 返回了错误（HTTP 500）。\n请稍后再试。")
                             << false;
        // An HTML page, such as a network's login page, is reported as not a version file, and
        // tmp.ini keeps its stale content.
        QTest::newRow("not a version file")
            << "answers" << ok << QByteArray("<html><body>请登录后上网</body></html>") << installed << true
            << QStringLiteral(
                   "无法检查更新：更新服务器 {host} "
                   "的应答不是版本文件（有的网络要先在网页上登录）。\n请稍后再试。")
            << false;
        // 65537 bytes, one over the 64 KiB cap set on the checker, is reported the same way as a
        // page that is no version file.
        QTest::newRow("over the size cap")
            << "answers" << ok << paddedVersionFile("2011-03-05", 64 * 1024 + 1) << installed << true
            << QStringLiteral(
                   "无法检查更新：更新服务器 {host} "
                   "的应答不是版本文件（有的网络要先在网页上登录）。\n请稍后再试。")
            << false;
        // The silent server outlasts the short time-out the test sets for silent rows.
        QTest::newRow("slower than the time-out")
            << "silent" << ok << versionFile("2011-03-05") << installed << true
            << QStringLiteral("无法检查更新：更新服务器 {host} 在 1 秒内没有应答。\n请稍后再试。") << false;
        // The server object is destroyed before the check, so the connection is refused.
        QTest::newRow("server down")
            << "none" << ok << versionFile("2011-03-05") << installed << true
            << QStringLiteral("无法检查更新：连接不上更新服务器 {host}。\n请检查网络连接后再试。") << false;
        QTest::newRow("offline") << "offline" << ok << versionFile("2011-03-05") << installed << true
                                 << QStringLiteral(
                                        "无法检查更新：这台电脑没有连接网络。\n请检查网络连接后再试。")
                                 << false;
        QTest::newRow("bank not read, no address")
            << "no address" << ok << versionFile("2011-03-05") << installed << true
            << QStringLiteral(
                   "无法检查更新：题库文件未能读取，不知道本科目的更新地址。\n请确认题库能正常打开后再试。")
            << false;
    }

    // Runs one on-demand check per row and compares the single dialog, its title, the launches,
    // the request and tmp.ini with what the row expects.
    void checkOnDemand() {
        QFETCH(QString, server);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, installed);
        QFETCH(bool, updater);
        QFETCH(QString, message);
        QFETCH(bool, launched);

        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // A far later date in tmp.ini: a row expecting the latest-version message fails if the
        // checker compares with this file and not with what it fetched.
        const QByteArray staleRemote = versionFile("2999-01-01");
        writeFile(folder + QStringLiteral("tmp.ini"), staleRemote);
        if (!installed.isEmpty()) {
            writeFile(folder + QStringLiteral("predate.ini"), installed);
        }
        if (updater) {
            // A shell script with owner execute permission, since only an executable app_upd
            // counts as the updater.
            writeFile(folder + QStringLiteral("app_upd"), "#!/bin/sh\n");
            QVERIFY(QFile::setPermissions(folder + QStringLiteral("app_upd"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        // Held in a unique_ptr so that "none" rows can destroy the server and close its port after
        // taking its host.
        auto http = std::make_unique<TinyHttpServer>();
        http->status = status;
        http->body = body;
        http->answer = server != QLatin1String("silent");
        // Taken before any reset so that the expected messages can still name the host.
        const QString host = http->host();
        const QString url = server == QLatin1String("no address")
                                ? QString()
                                : QStringLiteral("http://%1/radazir/zyb/Predate.ini").arg(host);
        if (server == QLatin1String("none")) {
            http.reset();  // the port is closed again
        }

        ScriptedDialogs dialogs;
        QVector<Launch> launches;
        // Arguments: program folder, URL, dialog sink, no parent, a callback telling whether the
        // network is reachable, and a launch callback that only records.
        UpdateChecker checker(
            folder, url, dialogs, nullptr, [&] { return server != QLatin1String("offline"); },
            [&](const QString& program, const QString& workingFolder) {
                launches.append({program, workingFolder});
            });
        // The time-out is 700 ms for silent rows to keep them short and 10 s for the others; the
        // size cap is 64 KiB.
        checker.setDownloadLimits(server == QLatin1String("silent") ? 700 : 10000, 64 * 1024);
        QSignalSpy finished(&checker, &UpdateChecker::onDemandCheckFinished);

        // The window keeps running its event loop while the file is fetched; a second click meanwhile
        // starts nothing more.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        // Offline and no-address rows finish inside this call, so isChecking is true afterwards
        // only while a fetch is running.
        checker.checkOnDemand();
        const bool fetches = server != QLatin1String("offline") && server != QLatin1String("no address");
        QCOMPARE(checker.isChecking(), fetches);
        if (fetches) {
            // No dialog may appear before the answer; the second click lands while the fetch is
            // pending, and the single recorded request line shows that it started nothing.
            QVERIFY(dialogs.entries.isEmpty());
            checker.checkOnDemand();
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QVERIFY(!checker.isChecking());
        // Ticks counted during the silent wait prove the event loop kept running and was not
        // blocked by the fetch.
        if (server == QLatin1String("silent")) {
            QVERIFY(ticks > 0);
        }

        message.replace(QLatin1String("{host}"), host);
        QCOMPARE(dialogs.texts(), QStringList{message});
        // Announcements carry an information title; error and latest-version messages have an
        // empty title.
        const bool announced =
            message == QStringLiteral("软件需要更新") || message.startsWith(QStringLiteral("有新版本"));
        QCOMPARE(dialogs.entries.first().title, announced ? QStringLiteral("信息") : QString());
        QCOMPARE(launches.size(), launched ? 1 : 0);
        if (launched) {
            QCOMPARE(launches.first().program, folder + QStringLiteral("app_upd"));
            QCOMPARE(launches.first().folder, folder);
        }
        // No request is checked for "none" rows, whose server is gone, or for rows that make no
        // fetch.
        if (http && fetches) {
            QCOMPARE(http->requestLines,
                     QStringList{QStringLiteral("GET /radazir/zyb/Predate.ini HTTP/1.1")});
        }
        // tmp.ini is replaced only by a version file really fetched.
        const bool fetched = server == QLatin1String("answers") && status == "200 OK" &&
                             !message.contains(QStringLiteral("不是版本文件"));
        QCOMPARE(readFile(folder + QStringLiteral("tmp.ini")), fetched ? body : staleRemote);
    }

    // Where a new version comes from when there is no updater.
    void newVersionAdvice_data() {
        // Only the exact package folder, with or without a trailing slash, gets the
        // package-manager advice; a folder that merely begins with the same path gets the
        // publisher advice.
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("advice");
        const QString apt = QStringLiteral(
            "有新版本（2024-05-01）。\n请用系统的软件包管理器升级，例如在终端中运行：\n"
            "sudo apt update && sudo apt install --only-upgrade quorvex");
        const QString publisher =
            QStringLiteral("有新版本（2024-05-01）。\n请向软件的发行者索取新版本：https://www.quorvex.cn/");
        QTest::newRow("the Debian package") << "/opt/quorvex/" << apt;
        QTest::newRow("the Debian package, folder without slash") << "/opt/quorvex" << apt;
        QTest::newRow("a copy in the home folder") << "/home/li/quorvex/" << publisher;
        QTest::newRow("a folder beginning like the package's") << "/opt/quorvex-old/" << publisher;
    }

    // newVersionText is a pure function of the date and the folder, so no files are needed.
    void newVersionAdvice() {
        QFETCH(QString, programFolder);
        QFETCH(QString, advice);
        QCOMPARE(quorvex::mainwindow::newVersionText(QStringLiteral("2024-05-01"), programFolder), advice);
    }

    // The start-up check against a real server on 127.0.0.1. tmp.ini holds an old date before the
    // check; it changes only when the fetch succeeds.
    void startupCheck_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        // False tests a body whose end is marked only by the server closing the connection.
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<QString>("server");  // "answers", "silent" or "none"
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("announced");

        const QByteArray ok = "200 OK";
        QTest::newRow("newer") << ok << versionFile("2011-03-05") << true << "answers" << true << true;
        QTest::newRow("equal") << ok << versionFile("2011-03-04") << true << "answers" << true << false;
        QTest::newRow("older") << ok << versionFile("2011-03-03") << true << "answers" << true << false;
        QTest::newRow("body without a length")
            << ok << versionFile("2011-03-05") << false << "answers" << true << true;
        // Exactly 65536 bytes is accepted, so the cap allows a body of its full size.
        QTest::newRow("exactly 64 KiB")
            << ok << paddedVersionFile("2011-03-05", 64 * 1024) << true << "answers" << true << true;
        QTest::newRow("404") << QByteArray("404 Not Found") << versionFile("2011-03-05") << true << "answers"
                             << false << false;
        QTest::newRow("500") << QByteArray("500 Internal Server Error") << versionFile("2011-03-05") << true
                             << "answers" << false << false;
        QTest::newRow("a page that is no version file")
            << ok << QByteArray("<html><body>请登录后上网</body></html>") << true << "answers" << false
            << false;
        // Content-Length announces 65537 bytes; the row expects no download.
        QTest::newRow("over 64 KiB, declared")
            << ok << paddedVersionFile("2011-03-05", 64 * 1024 + 1) << true << "answers" << false << false;
        // One MiB with no declared length is also rejected, so the cap applies to the bytes
        // received and not only to the header.
        QTest::newRow("over 64 KiB, undeclared")
            << ok << paddedVersionFile("2011-03-05", 1024 * 1024) << false << "answers" << false << false;
        QTest::newRow("server never answers")
            << ok << versionFile("2011-03-05") << true << "silent" << false << false;
        QTest::newRow("nothing listening")
            << ok << versionFile("2011-03-05") << true << "none" << false << false;
    }

    // Runs the start-up check per row and reads the outcome from the two booleans of
    // startupCheckFinished: downloaded and announced.
    void startupCheck() {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, sendLength);
        QFETCH(QString, server);
        QFETCH(bool, downloaded);
        QFETCH(bool, announced);

        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // An old date in tmp.ini, left unchanged by every row that does not download.
        const QByteArray oldRemote = versionFile("2001-01-01");
        writeFile(folder + QStringLiteral("tmp.ini"), oldRemote);
        writeFile(folder + QStringLiteral("predate.ini"), versionFile("2011-03-04"));

        auto http = std::make_unique<TinyHttpServer>();
        http->status = status;
        http->body = body;
        http->sendLength = sendLength;
        http->answer = server != QLatin1String("silent");
        // The host comes from update.ini beside the program.
        writeFile(folder + QStringLiteral("update.ini"), "[Update]\nHost=" + http->host().toLatin1() + "\n");
        const QString url = quorvex::mainwindow::updateIniUrlFor(folder, QStringLiteral("zyb"));
        QCOMPARE(url, QStringLiteral("http://%1/radazir/zyb/Predate.ini").arg(http->host()));
        if (server == QLatin1String("none")) {
            http.reset();  // the port is closed again
        }

        ScriptedDialogs dialogs;
        QVector<Launch> launches;
        // The last callback takes a path and here answers true in every call.
        UpdateChecker checker(
            folder, url, dialogs, nullptr, [] { return true; },
            [&](const QString& program, const QString& workingFolder) {
                launches.append({program, workingFolder});
            },
            [](const QString&) { return true; });
        // 300 ms for the silent row, 10 s otherwise, with the same 64 KiB cap.
        checker.setDownloadLimits(server == QLatin1String("silent") ? 300 : 10000, 64 * 1024);
        QSignalSpy finished(&checker, &UpdateChecker::startupCheckFinished);

        // The window keeps running its event loop while the file is fetched.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        checker.startStartupCheck();
        // Even the "none" row reports only later through the event loop, never inside
        // startStartupCheck.
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        if (server == QLatin1String("silent")) {
            QVERIFY(ticks > 0);
        }

        QCOMPARE(finished.first().at(0).toBool(), downloaded);
        QCOMPARE(finished.first().at(1).toBool(), announced);
        // A download stores the fetched body byte for byte.
        QCOMPARE(readFile(folder + QStringLiteral("tmp.ini")), downloaded ? body : oldRemote);
        QCOMPARE(dialogs.texts(), announced ? QStringList{QStringLiteral("软件需要更新")} : QStringList{});
        if (announced) {
            QCOMPARE(dialogs.entries.first().title, QStringLiteral("信息"));
        }
        QCOMPARE(launches.size(), announced ? 1 : 0);
        if (http) {
            QCOMPARE(http->requestLines,
                     QStringList{QStringLiteral("GET /radazir/zyb/Predate.ini HTTP/1.1")});
        }
        // No stray files beside tmp.ini.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"predate.ini", "tmp.ini", "update.ini"}));

        // Once per start: a second call fetches nothing.
        checker.startStartupCheck();
        // No FileDownload child exists after the second call, so it created no fetch.
        QVERIFY(checker.findChildren<FileDownload*>().isEmpty());
    }

    // The window may close while the fetch is still waiting for the server.
    void closingDuringTheFetch() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        TinyHttpServer http;
        http.answer = false;
        ScriptedDialogs dialogs;
        // The checker is made a child of this window, so deleting the window deletes the checker
        // while its request is still pending.
        auto* window = new QWidget;
        auto* checker =
            new UpdateChecker(folder, QStringLiteral("http://%1/radazir/zyb/Predate.ini").arg(http.host()),
                              dialogs, window, [] { return true; });
        checker->startStartupCheck();
        // Waits until the request has reached the server, so the deletion happens in the middle of
        // the fetch.
        QTRY_COMPARE(http.requestLines.size(), 1);
        delete window;
        // Delivers any events queued by the deletion before the test looks for dialogs and
        // tmp.ini.
        QCoreApplication::processEvents();
        QVERIFY(dialogs.entries.isEmpty());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("tmp.ini")));
    }

    // With an empty URL the start-up check reports no download and shows nothing, launches nothing
    // and writes no tmp.ini.
    void startupCheckWithoutAddressIsSilent() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        writeFile(folder + QStringLiteral("predate.ini"), versionFile("2000-01-01"));
        ScriptedDialogs dialogs;
        int launches = 0;
        UpdateChecker checker(
            folder, QString(), dialogs, nullptr, [] { return true; },
            [&](const QString&, const QString&) { ++launches; });
        QSignalSpy finished(&checker, &UpdateChecker::startupCheckFinished);
        checker.startStartupCheck();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(dialogs.entries.isEmpty());
        QCOMPARE(launches, 0);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("tmp.ini")));
    }

    // The start-up check never announces an update from a file that is not there: without predate.ini
    // a fetched date has nothing to be later than.
    void startupCheckWithoutInstalledVersionIsSilent() {
        // The fetch succeeds (downloaded is true), but without predate.ini nothing is announced or
        // launched, even for a far later date.
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        TinyHttpServer http;
        http.body = versionFile("2999-03-05");
        ScriptedDialogs dialogs;
        int launches = 0;
        UpdateChecker checker(
            folder, QStringLiteral("http://%1/radazir/zyb/Predate.ini").arg(http.host()), dialogs, nullptr,
            [] { return true; }, [&](const QString&, const QString&) { ++launches; },
            [](const QString&) { return true; });
        QSignalSpy finished(&checker, &UpdateChecker::startupCheckFinished);
        checker.startStartupCheck();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QVERIFY(dialogs.entries.isEmpty());
        QCOMPARE(launches, 0);
    }

    // The real updater test: an app_upd beside the program counts only as an executable file.
    void updaterPresence_data() {
        QTest::addColumn<QString>("kind");  // "none", "executable", "plain file" or "folder"
        QTest::addColumn<bool>("present");
        QTest::newRow("none") << "none" << false;
        QTest::newRow("executable") << "executable" << true;
        QTest::newRow("plain file") << "plain file" << false;
        QTest::newRow("folder") << "folder" << false;
    }

    // A folder named app_upd, a file without execute permission and no entry at all each count as
    // no updater.
    void updaterPresence() {
        QFETCH(QString, kind);
        QFETCH(bool, present);
        QTemporaryDir dir;
        const QString updater = dir.filePath(QStringLiteral("app_upd"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("app_upd")));
        } else if (kind != QLatin1String("none")) {
            writeFile(updater, "#!/bin/sh\n");
            // Both files are readable; only the "executable" row adds the owner execute bit.
            QVERIFY(QFile::setPermissions(updater, kind == QLatin1String("executable")
                                                       ? QFile::ReadOwner | QFile::ExeOwner
                                                       : QFile::ReadOwner));
        }
        QCOMPARE(quorvex::mainwindow::hasUpdater(dir.path()), present);
    }

    // No update.ini gives the default host, a Host with a port is used as given, a Host holding a
    // path or query falls back to the default, and an empty subject gives an empty URL.
    void updateAddress_data() {
        QTest::addColumn<QByteArray>("settings");  // update.ini; empty: no file
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("url");
        QTest::newRow("default host") << QByteArray() << "zyb"
                                      << "http://update.quorvex.cn/radazir/zyb/Predate.ini";
        QTest::newRow("host from update.ini")
            << QByteArray("[Update]\nHost=mirror.example.org:8080\n") << "zyb"
            << "http://mirror.example.org:8080/radazir/zyb/Predate.ini";
        QTest::newRow("a host with a path is ignored")
            << QByteArray("[Update]\nHost=mirror.example.org/other?\n") << "zyb"
            << "http://update.quorvex.cn/radazir/zyb/Predate.ini";
        QTest::newRow("no subject, no address") << QByteArray() << ""
                                                << "";
    }

    void updateAddress() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, subject);
        QFETCH(QString, url);
        QTemporaryDir dir;
        if (!settings.isEmpty()) {
            writeFile(dir.filePath(QStringLiteral("update.ini")), settings);
        }
        QCOMPARE(quorvex::mainwindow::updateIniUrlFor(dir.path(), subject), url);
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
