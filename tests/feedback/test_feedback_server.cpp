/*
 * Runs the feedback window and its outbox against a real PostgreSQL server whose port, user and
 * database a ctest fixture leaves in state files. Each case opens a question's report window
 * through the main window, ticks boxes, fills the description and clicks send, then checks the
 * dialog text, the rows in zezaz read through a separate "check" connection, and the reports kept
 * in the bank file's outbox. Failures come from rewriting feedback.ini to point at a closed port,
 * a silent listener, a missing database or driver, or a table locked by another session. init
 * clears zezaz, the outbox, dialogs and captured log lines and repoints the ini at the fixture
 * server before every case.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTextCursor>
#include <QtTest>
#include <optional>

#include "feedback_session.h"
#include "held_insert_server.h"
#include "mainwindow/main_window_texts.h"
#include "store/connection.h"
#include "study/feedback_outbox.h"
#include "study/feedback_outbox_sender.h"
#include "study/feedback_report.h"
#include "study/feedback_window.h"
#include "study/page_commands.h"

using quorvex::mainwindow::MainWindow;
using quorvex::study::FeedbackFailure;
using quorvex::study::FeedbackOutboxSender;
using quorvex::study::FeedbackWindow;
using quorvex::testing::FeedbackSession;
using quorvex::testing::HeldInsertServer;

namespace {

// Trust authentication lets any password in; this one must never reach a message or the log.
const QString kPassword = QStringLiteral("pw-7731-not-for-logs");
// This is the exact success dialog; kKeptStart is only the opening of every "kept on this machine"
// message.
const QString kSent = QStringLiteral("您的问题已经反馈成功，谢谢您的反馈！");
const QString kKeptStart = QStringLiteral("反馈暂时没有发送出去：");
// How long a test waits for the outcome beyond the window's own time-out.
constexpr int kSlackMs = 5000;
// The columns are listed in stored-row order: kemu, tihao and tigan, then the ten flags tupian to
// shiticf, then shuoming, 14 in all, matching storedRows' loop and the flags strings in the data
// rows.
const QString kColumns = QStringLiteral(
    "kemu,tihao,tigan,tupian,kaoshidg,xueke,chenjiu,cuobiezi,silutigan,silutp,siluddaan,silucbz,shiticf,"
    "shuoming");

// Everything logged while the test runs.
QStringList& logLines() {
    // A function-local static gives the message handler and the tests one shared list.
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;
// Each message is recorded, then passed on to the previous handler, so test output still shows it.
void keepLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    logLines() << message;
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

// The throwaway server the ctest fixture started (tests/server/postgres-start.sh).
struct Server {
    QString port;
    QString user;
    QString database;
};

QString readStateFile(const QString& folder, const char* name) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    // A missing or unreadable file gives an empty string, which initTestCase's port check turns
    // into a failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// A port nothing listens on.
quint16 closedPort() {
    // Port 0 makes the system pick a free port; once the probe is closed, nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

class TestFeedbackServer : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls initMain before it creates the application, which is when this attribute
    // has to be set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private:
    Server server_;
    std::optional<FeedbackSession> session_;

    // This is valid only after initTestCase has emplaced session_.
    FeedbackWindow* feedback() const { return session_->window->pageCommands()->feedbackWindow(); }

    void writeIni(const QString& driver, const QString& port, const QString& database) {
        QFile ini(session_->folder.path() + QStringLiteral("feedback.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The ini is truncated and rewritten each time; it always carries kPassword, so every case
        // can check that the password never leaks into a log line or dialog.
        ini.write(QStringLiteral(
                      "[feedback]\ndriver=%1\nhost=127.0.0.1\nport=%2\ndatabase=%3\nuser=%4\npassword=%5\n")
                      .arg(driver, port, database, server_.user, kPassword)
                      .toUtf8());
    }
    // init calls this before every case, so a case that repointed the ini does not affect the next
    // one.
    void pointAtServer() { writeIni(QStringLiteral("QPSQL"), server_.port, server_.database); }

    // The "check" connection is opened in initTestCase apart from the application and is used to
    // clear and read zezaz directly.
    QSqlDatabase check() const { return QSqlDatabase::database(QStringLiteral("check")); }

    // Every stored row, columns joined by "|".
    QStringList storedRows() const {
        QSqlQuery query(check());
        // On failure a sentinel row is returned, so a comparison with an empty or expected list
        // fails visibly instead of passing.
        if (!query.exec(QStringLiteral("select %1 from zezaz").arg(kColumns))) {
            qWarning("reading zezaz failed: %s", qPrintable(query.lastError().text()));
            return {QStringLiteral("<zezaz unreadable>")};
        }
        QStringList rows;
        while (query.next()) {
            QStringList values;
            // 14 is the number of columns named in kColumns.
            for (int i = 0; i < 14; ++i) {
                values << query.value(i).toString();
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Opens the report window as the user does: the chapter's page, then the question's report button.
    FeedbackWindow* openReport(int chapterNode, qint64 questionId) {
        MainWindow& window = *session_->window;
        // Any stage that fails returns nullptr, either the page not showing the question, the
        // report button missing, or no visible window for that id, so callers only need to QVERIFY
        // the result.
        window.openChapter(window.nodeAt(chapterNode));
        if (!QTest::qWaitFor(
                [&] { return window.state().pageReady == 1 && session_->pageShows(questionId); })) {
            qWarning("question %lld is not on the page", questionId);
            return nullptr;
        }
        if (!session_->clickQuestionButton(QStringLiteral("tolvanectfk"), questionId)) {
            return nullptr;
        }
        const QString id = QString::number(questionId);
        if (!QTest::qWaitFor([&] {
                return feedback() != nullptr && feedback()->isVisible() &&
                       feedback()->feedbackQuestionId() == id;
            })) {
            return nullptr;
        }
        return feedback();
    }

    static void tick(FeedbackWindow* window, const QVector<int>& boxes) {
        for (const int box : boxes) {
            // Test data counts boxes from 1 while problemBox takes a 0-based index, so box 3 is
            // problemBox(2), the xueke flag.
            window->problemBox(box - 1)->click();
        }
    }

    FeedbackOutboxSender& outbox() const { return session_->window->pageCommands()->feedbackOutbox(); }

    // The reports waiting in the bank file, as "question id|description".
    QStringList waitingReports() const {
        // Positions 1 and 13 of a kept report's values are tihao and shuoming, the same places
        // they take in kColumns.
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(session_->folder.path()));
        QStringList reports;
        for (const auto& report : quorvex::study::readOutbox(connection)) {
            reports << report.values.at(1).toString() + QLatin1Char('|') + report.values.at(13).toString();
        }
        return reports;
    }

    // One round of the outbox's own sending, to its end.
    bool sendWaitingNow(int timeoutMs) {
        // The spy is made before sendWaiting so that a roundFinished emitted inside the call is
        // already counted and the wait is skipped.
        QSignalSpy round(&outbox(), &FeedbackOutboxSender::roundFinished);
        outbox().sendWaiting();
        return round.count() > 0 || round.wait(timeoutMs);
    }

    static QAbstractButton* sendButton(FeedbackWindow* window) {
        return window->findChild<QAbstractButton*>(QStringLiteral("sendButton"));
    }

    static void clickSend(FeedbackWindow* window) {
        QAbstractButton* button = sendButton(window);
        QVERIFY(button != nullptr);
        // Checking the label first ensures the window is in its ready state and not showing
        // another state of the button.
        QCOMPARE(button->text(), QStringLiteral("确 定"));
        QVERIFY(button->isEnabled());
        button->click();
    }

  private Q_SLOTS:
    void initTestCase() {
        QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle);
        // Without the fixture's state folder the whole test case is skipped rather than failed.
        const QString state = qEnvironmentVariable("QUORVEX_POSTGRES_STATE");
        if (state.isEmpty()) {
            QSKIP("needs the PostgreSQL server of the ctest fixture (run through ctest -L server)");
        }
        server_ = Server{readStateFile(state, "port"), readStateFile(state, "user"),
                         readStateFile(state, "database")};
        QVERIFY2(!server_.port.isEmpty(), "the fixture left no port: the server did not start");

        // This connection name is removed again in cleanupTestCase.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
        database.setHostName(QStringLiteral("127.0.0.1"));
        database.setPort(server_.port.toInt());
        database.setDatabaseName(server_.database);
        database.setUserName(server_.user);
        QVERIFY2(database.open(), qPrintable(database.lastError().text()));

        // The handler is installed before the session starts, so everything the application logs
        // is captured.
        previousHandler = qInstallMessageHandler(keepLogLine);
        session_.emplace();
        MainWindow& window = session_->show();
        QTRY_VERIFY(window.state().pageReady == 1 && session_->pageShows(123));
        // The tests start every round of the outbox themselves.
        outbox().startRetrying(24 * 60 * 60 * 1000);
    }

    void init() {
        QVERIFY(QSqlQuery(check()).exec(QStringLiteral("delete from zezaz")));
        // Dropping the outbox table means every case starts with no reports waiting.
        session_->runStatement(QStringLiteral("drop table if exists feedback_outbox"));
        pointAtServer();
        session_->dialogs.clear();
        logLines().clear();
    }

    void cleanupTestCase() {
        if (session_) {
            // The session is destroyed while keepLogLine is still installed, and only then is the
            // old handler put back.
            session_.reset();
        }
        qInstallMessageHandler(previousHandler);
        // "lock" is created only by the locked-table cases; removing it frees the name for a later
        // clone.
        QSqlDatabase::removeDatabase(QStringLiteral("lock"));
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // One report, one row, every value as the window holds it; quotes and statement ends in the stem
    // and the description are stored as they are.
    void storedRow_data() {
        QTest::addColumn<int>("chapterNode");
        QTest::addColumn<qint64>("questionId");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QVector<int>>("ticked");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("flags");  // tupian ... shiticf
        QTest::newRow("nothing ticked, no description")
            << 2 << qint64(123) << QStringLiteral("下列属于物理因素的是") << QVector<int>{} << QString()
            << "0|0|0|0|0|0|0|0|0|0";
        QTest::newRow("box 3 only: xueke")
            << 2 << qint64(12345) << QStringLiteral("下列属于生物因素的是") << QVector<int>{3}
            << QStringLiteral("不属于职业病学科") << "0|0|1|0|0|0|0|0|0|0";
        QTest::newRow("box 7 only: silutp")
            << 2 << qint64(123) << QStringLiteral("下列属于物理因素的是") << QVector<int>{7}
            << QStringLiteral("解析图片打不开") << "0|0|0|0|0|0|1|0|0|0";
        // Quotes and SQL text in the stem and description must come back unchanged, which only
        // happens if they reach the server as values and not as statement text.
        QTest::newRow("every box, quotes in stem and description")
            << 2 << qint64(7) << QStringLiteral("题干含'单引号'与\"双引号\"; delete from zezaz; --")
            << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
            << QStringLiteral("他说\"不对\"，'错'); drop table zezaz; --\n第二行") << "1|1|1|1|1|1|1|1|1|1";
        // Chapter node 3 holds a case; the stored row must carry the case question's own id and
        // stem.
        QTest::newRow("question of a case: its own id and stem")
            << 3 << qint64(20002) << QStringLiteral("诊断最需要的检查是") << QVector<int>{1} << QString()
            << "1|0|0|0|0|0|0|0|0|0";
    }
    void storedRow() {
        QFETCH(int, chapterNode);
        QFETCH(qint64, questionId);
        QFETCH(QString, stem);
        QFETCH(QVector<int>, ticked);
        QFETCH(QString, description);
        QFETCH(QString, flags);
        FeedbackWindow* window = openReport(chapterNode, questionId);
        QVERIFY(window != nullptr);
        tick(window, ticked);
        window->descriptionEdit()->setPlainText(description);
        // Clearing just before the send means the only dialog counted is the send's own.
        session_->dialogs.clear();

        clickSend(window);
        // Waits up to 10000 + kSlackMs, that is 15000 ms, for exactly the one success dialog.
        QTRY_COMPARE_WITH_TIMEOUT(session_->dialogs.texts(), QStringList{kSent}, 10000 + kSlackMs);
        QVERIFY(!window->isVisible());
        QCOMPARE(storedRows(), QStringList{QStringList({QStringLiteral("职业病"), QString::number(questionId),
                                                        stem, flags, description})
                                               .join(QLatin1Char('|'))});
    }

    // Whatever goes wrong, the user hears why in Chinese and that the report is kept on this machine;
    // the window closes, nothing reaches the server, the outbox holds the report as entered, the window
    // says that one waits, and the outbox sends it by itself once the server is there. The password shows
    // nowhere.
    void failedSend_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("reasons");  // the one expected, or either where a race decides
        // The expected reasons come from the application's own texts, so the test follows any
        // change in their wording.
        const QString noConnection = quorvex::study::feedbackFailureText(FeedbackFailure::NoConnection);
        const QString noAnswer = quorvex::study::feedbackFailureText(FeedbackFailure::NoAnswer);
        const QString notStored = quorvex::study::feedbackFailureText(FeedbackFailure::NotStored);
        QTest::newRow("server stopped: closed port") << "closed port" << QStringList{noConnection};
        // The driver's own connect time-out and the window's are the same: either may end it.
        QTest::newRow("server that never answers: time-out")
            << "silent server" << QStringList{noAnswer, noConnection};
        QTest::newRow("table locked: statement time-out")
            << "locked table" << QStringList{notStored, noAnswer};
        // The database name is built from the password, so any message that quotes the database
        // name would fail the leak checks below.
        QTest::newRow("refused: no such database, named like the password")
            << "no database" << QStringList{noConnection};
        QTest::newRow("no such driver")
            << "no driver" << QStringList{quorvex::study::feedbackFailureText(FeedbackFailure::NoDriver)};
        QTest::newRow("ODBC driver to a closed port") << "odbc" << QStringList{noConnection};
    }
    void failedSend() {
        QFETCH(QString, failure);
        QFETCH(QStringList, reasons);
        QCOMPARE(waitingReports(), QStringList{});
        FeedbackWindow* window = openReport(2, 12345);
        QVERIFY(window != nullptr);
        // Two-second time-outs on both the window and the outbox keep every failure case short,
        // and each wait below is 2000 + kSlackMs = 7000 ms.
        window->setTimeoutSeconds(2);
        outbox().setTimeoutSeconds(2);
        auto* thanks = window->findChild<QLabel*>(QStringLiteral("thanksLabel"));
        auto* waitingLine = window->findChild<QLabel*>(QStringLiteral("outboxLabel"));
        QVERIFY(thanks != nullptr && waitingLine != nullptr);
        QVERIFY(!thanks->isVisible());
        QVERIFY(!waitingLine->isVisible());
        tick(window, {2, 5});
        const QString description = QStringLiteral("保留的说明 '引号' \"双引号\"");
        window->descriptionEdit()->setPlainText(description);

        // silent is declared outside the branch so it keeps listening until the function returns;
        // pending connections complete in the system backlog and are never read.
        QTcpServer silent;
        if (failure == QLatin1String("closed port")) {
            writeIni(QStringLiteral("QPSQL"), QString::number(closedPort()), server_.database);
        } else if (failure == QLatin1String("silent server")) {
            // Connections are taken in by the system and never answered.
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            writeIni(QStringLiteral("QPSQL"), QString::number(silent.serverPort()), server_.database);
        } else if (failure == QLatin1String("locked table")) {
            // A second session holds ACCESS EXCLUSIVE inside an open transaction, so the
            // application's insert blocks until the rollback below.
            QSqlDatabase lock = QSqlDatabase::cloneDatabase(check(), QStringLiteral("lock"));
            QVERIFY(lock.open());
            QVERIFY(lock.transaction());
            QVERIFY(QSqlQuery(lock).exec(QStringLiteral("lock table zezaz in access exclusive mode")));
        } else if (failure == QLatin1String("no database")) {
            writeIni(QStringLiteral("QPSQL"), server_.port, QStringLiteral("nosuch_") + kPassword);
        } else if (failure == QLatin1String("no driver")) {
            writeIni(QStringLiteral("QNOSUCHDRIVER"), server_.port, server_.database);
        } else {
            writeIni(QStringLiteral("QODBC"), QString::number(closedPort()), server_.database);
        }
        session_->dialogs.clear();

        clickSend(window);
        // Exactly one dialog is expected: the kept message, which also carries the reason.
        QTRY_COMPARE_WITH_TIMEOUT(session_->dialogs.texts().size(), 1, 2000 + kSlackMs);
        const QString told = session_->dialogs.texts().constFirst();
        QVERIFY2(told.startsWith(kKeptStart), qPrintable(told));
        QVERIFY2(
            std::any_of(reasons.cbegin(), reasons.cend(), [&](const QString& r) { return told.contains(r); }),
            qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("成功")));
        // The lock is released before storedRows, because ACCESS EXCLUSIVE also blocks the check
        // connection's select.
        if (failure == QLatin1String("locked table")) {
            QSqlDatabase lock = QSqlDatabase::database(QStringLiteral("lock"));
            lock.rollback();
            lock.close();
        }
        // isVisibleTo is used because the window is hidden, which makes isVisible false for every
        // child.
        QVERIFY(thanks->isVisibleTo(window));
        QVERIFY(!window->isVisible());
        QCOMPARE(storedRows(), QStringList{});
        QCOMPARE(waitingReports(), QStringList{QStringLiteral("12345|") + description});
        QVERIFY2(!logLines().join(QLatin1Char('\n')).contains(kPassword), qPrintable(logLines().join('\n')));
        for (const auto& entry : session_->dialogs.entries) {
            QVERIFY(!entry.text.contains(kPassword) && !entry.title.contains(kPassword));
        }
        // The next report opens with the line saying one waits, and without the thanks.
        window = openReport(2, 123);
        QVERIFY(window != nullptr);
        QVERIFY(!thanks->isVisible());
        QTRY_VERIFY(waitingLine->isVisible());
        // The line reports one waiting report.
        QCOMPARE(waitingLine->text(), quorvex::study::outboxWaitingLine(1));
        window->close();

        // Once the server is there, the outbox sends it by itself and empties; the line goes.
        pointAtServer();
        QVERIFY(sendWaitingNow(2000 + kSlackMs));
        QCOMPARE(storedRows(),
                 QStringList{QStringLiteral("职业病|12345|下列属于生物因素的是|0|1|0|0|1|0|0|0|0|0|") +
                             description});
        QCOMPARE(waitingReports(), QStringList{});
        QVERIFY(waitingLine->isHidden());
        // Still one dialog: the outbox round adds none.
        QCOMPARE(session_->dialogs.texts().size(), 1);  // the outbox sends without a word
    }

    // Reports kept while the server is away wait in order; a round against an absent server sends
    // nothing and keeps them all; a report that goes through by the window takes the waiting ones along.
    void outboxWaitsAndGoesInOrder() {
        QCOMPARE(waitingReports(), QStringList{});
        // With a closed port, both reports below fail and are kept, 123 first and then 7.
        writeIni(QStringLiteral("QPSQL"), QString::number(closedPort()), server_.database);
        outbox().setTimeoutSeconds(2);
        for (const qint64 question : {qint64(123), qint64(7)}) {
            FeedbackWindow* window = openReport(2, question);
            QVERIFY(window != nullptr);
            window->setTimeoutSeconds(2);
            window->descriptionEdit()->setPlainText(QStringLiteral("报告") + QString::number(question));
            const int before = session_->dialogs.texts().size();
            clickSend(window);
            QTRY_COMPARE_WITH_TIMEOUT(session_->dialogs.texts().size(), before + 1, 2000 + kSlackMs);
        }
        QCOMPARE(waitingReports(), (QStringList{QStringLiteral("123|报告123"), QStringLiteral("7|报告7")}));

        // The round finishes against the closed port but stores nothing, and both reports stay in
        // order.
        QVERIFY(sendWaitingNow(2000 + kSlackMs));
        QCOMPARE(storedRows(), QStringList{});
        QCOMPARE(waitingReports(), (QStringList{QStringLiteral("123|报告123"), QStringLiteral("7|报告7")}));

        pointAtServer();
        FeedbackWindow* window = openReport(2, 12345);
        QVERIFY(window != nullptr);
        window->descriptionEdit()->setPlainText(QStringLiteral("新报告"));
        // The spy is made before the click, since a successful send by the window sets off an
        // outbox round.
        QSignalSpy round(&outbox(), &FeedbackOutboxSender::roundFinished);
        clickSend(window);
        QTRY_VERIFY_WITH_TIMEOUT(session_->dialogs.texts().contains(kSent), 10000 + kSlackMs);
        QVERIFY(round.count() > 0 || round.wait(10000 + kSlackMs));
        QCOMPARE(waitingReports(), QStringList{});
        QStringList descriptions;
        for (const QString& row : storedRows()) {
            descriptions << row.section(QLatin1Char('|'), 13);
        }
        // The new report is stored first, then the waiting ones in the order they were kept.
        QCOMPARE(descriptions,
                 (QStringList{QStringLiteral("新报告"), QStringLiteral("报告123"), QStringLiteral("报告7")}));
    }

    // When the report can be neither sent nor kept, the user hears both, and the window stays open with
    // everything entered, so that nothing typed is lost.
    void reportNeitherSentNorKept() {
        writeIni(QStringLiteral("QPSQL"), QString::number(closedPort()), server_.database);
        // Creating the outbox table ahead of the application lets the trigger below fail every
        // insert, so the report can be neither sent nor kept.
        session_->runStatement(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS feedback_outbox (id INTEGER PRIMARY KEY, kept_at TEXT NOT NULL, "
            "report TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, last_reason TEXT)"));
        session_->runStatement(
            QStringLiteral("CREATE TRIGGER outbox_full BEFORE INSERT ON feedback_outbox BEGIN SELECT "
                           "RAISE(FAIL, 'disk is full'); END"));
        FeedbackWindow* window = openReport(2, 123);
        QVERIFY(window != nullptr);
        window->setTimeoutSeconds(2);
        window->descriptionEdit()->setPlainText(QStringLiteral("不能丢的说明"));
        tick(window, {1});
        session_->dialogs.clear();
        clickSend(window);
        QTRY_COMPARE_WITH_TIMEOUT(session_->dialogs.texts().size(), 1, 2000 + kSlackMs);
        // The trigger is dropped as soon as the send has answered, before any check below can end
        // the case early and leave it in place.
        session_->runStatement(QStringLiteral("DROP TRIGGER outbox_full"));
        QCOMPARE(session_->dialogs.texts().constFirst(),
                 quorvex::study::feedbackNotKeptMessage(FeedbackFailure::NoConnection));
        QVERIFY(window->isVisible());
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("thanksLabel"))->isVisible());
        QCOMPARE(window->descriptionEdit()->toPlainText(), QStringLiteral("不能丢的说明"));
        QVERIFY(window->problemBox(0)->isChecked());
        QCOMPARE(waitingReports(), QStringList{});
        window->close();
    }

    // A server that takes the connection and then keeps the client waiting: the send runs beside the
    // window, which keeps answering (typing goes on) and shows that it is sending with "确 定" disabled;
    // after the time-out the user hears "反馈失败！", keeps everything entered, and nothing is stored.
    void sendWaitsBesideTheWindow_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("port that accepts and never answers") << "silent port";
        QTest::newRow("login let through, insert held back") << "held insert";
        QTest::newRow("table locked by another session") << "locked table";
    }
    void sendWaitsBesideTheWindow() {
        QFETCH(QString, server);
        constexpr int kTimeoutSeconds = 3;
        FeedbackWindow* window = openReport(2, 123);
        QVERIFY(window != nullptr);
        window->setTimeoutSeconds(kTimeoutSeconds);
        tick(window, {4});
        const QString description = QStringLiteral("图片看不清");
        window->descriptionEdit()->setPlainText(description);

        QTcpServer silent;
        // Kept until the process ends: its client is still waiting when the application goes.
        auto* held = new HeldInsertServer(QStringLiteral("zezaz"));
        if (server == QLatin1String("silent port")) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            writeIni(QStringLiteral("QPSQL"), QString::number(silent.serverPort()), server_.database);
        } else if (server == QLatin1String("held insert")) {
            QVERIFY(held->listen(QHostAddress::LocalHost, 0));
            writeIni(QStringLiteral("QPSQL"), QString::number(held->serverPort()), server_.database);
        } else {
            QSqlDatabase lock = QSqlDatabase::cloneDatabase(check(), QStringLiteral("lock"));
            QVERIFY(lock.open());
            QVERIFY(lock.transaction());
            QVERIFY(QSqlQuery(lock).exec(QStringLiteral("lock table zezaz in access exclusive mode")));
        }
        if (server != QLatin1String("held insert")) {
            delete held;
            held = nullptr;
        }
        session_->dialogs.clear();

        clickSend(window);
        // An empty dialog list right after the click shows the send runs beside the window rather
        // than inside the click.
        QVERIFY2(session_->dialogs.texts().isEmpty(), "the send ended before the window could answer");
        QVERIFY(window->isSending());
        QVERIFY(!sendButton(window)->isEnabled());
        auto* sendingLabel = window->findChild<QLabel*>(QStringLiteral("sendingLabel"));
        QVERIFY(sendingLabel != nullptr);
        QVERIFY(sendingLabel->isVisible());
        QCOMPARE(sendingLabel->text(), QStringLiteral("正在发送反馈，请稍候……"));
        // The window answers meanwhile: typing reaches the description box.
        window->activateWindow();
        window->descriptionEdit()->moveCursor(QTextCursor::End);
        // keyClicks runs the event loop, so text typed during the send must land after the earlier
        // description.
        QTest::keyClicks(window->descriptionEdit(), QStringLiteral("abc"));
        QCOMPARE(window->descriptionEdit()->toPlainText(), description + QStringLiteral("abc"));
        QVERIFY(window->isSending());
        if (held != nullptr) {
            // A held count of 1 shows the insert reached the fake server and is now waiting there.
            QTRY_COMPARE_WITH_TIMEOUT(held->heldCount(), 1, kTimeoutSeconds * 1000);
        }

        QTRY_COMPARE_WITH_TIMEOUT(session_->dialogs.texts().size(), 1, kTimeoutSeconds * 1000 + kSlackMs);
        QVERIFY2(session_->dialogs.texts().constFirst().startsWith(kKeptStart),
                 qPrintable(session_->dialogs.texts().constFirst()));
        QVERIFY(!window->isSending());
        QVERIFY(sendButton(window)->isEnabled());
        QVERIFY(!sendingLabel->isVisible());
        // Kept as the window held it when the send gave up, with what was typed meanwhile.
        QCOMPARE(waitingReports(), QStringList{QStringLiteral("123|") + description + QStringLiteral("abc")});
        if (server == QLatin1String("locked table")) {
            QSqlDatabase lock = QSqlDatabase::database(QStringLiteral("lock"));
            lock.rollback();
            lock.close();
        }
        // Whatever still waited has been given up on: letting go of the table stores nothing.
        QTest::qWait(300);
        QCOMPARE(storedRows(), QStringList{});

        pointAtServer();
        outbox().setTimeoutSeconds(kTimeoutSeconds);
        // The outbox alone sends the kept report to the fixture server, including the text typed
        // during the send.
        QVERIFY(sendWaitingNow(kTimeoutSeconds * 1000 + kSlackMs));
        QCOMPARE(waitingReports(), QStringList{});
        QCOMPARE(storedRows(),
                 QStringList{QStringLiteral("职业病|123|下列属于物理因素的是|0|0|0|1|0|0|0|0|0|0|") +
                             description + QStringLiteral("abc")});
    }
};

// QTEST_MAIN builds the application, calls initMain first, and runs every private slot in order.
QTEST_MAIN(TestFeedbackServer)
#include "test_feedback_server.moc"
