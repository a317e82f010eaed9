// The description box of the feedback window takes a bounded text, whatever way it comes in, and says so.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "scripted_dialogs.h"
#include "store/connection.h"
#include "study/feedback_outbox_sender.h"
#include "study/feedback_window.h"

using quorvex::study::FeedbackOutboxSender;
using quorvex::study::FeedbackWindow;
using quorvex::testing::ScriptedDialogs;

namespace {

// The hint and cut texts below spell out this same 2000, so change all three together.
constexpr int kLimit = 2000;
const QString kHint = QStringLiteral("（最多可输入2000字）");
const QString kCut = QStringLiteral("附加说明最多可输入2000字，超出的部分没有输入。");

// The text goes through the system clipboard, so it enters by the widget's own paste path.
void paste(QPlainTextEdit* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    edit->paste();
}

}  // namespace

class TestFeedbackWindow : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls this before the application object exists, which is when this attribute has
    // to be set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void descriptionIsBounded_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("before");  // characters in the box first ("a"), the cursor at the end
        QTest::addColumn<int>("incoming");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<bool>("cut");
        QTest::newRow("paste that fits") << "paste" << 10 << 100 << 110 << false;
        // Ten million characters on one line must stop at exactly the limit.
        QTest::newRow("paste of 10 MB without line breaks") << "paste" << 0 << 10'000'000 << kLimit << true;
        // 1990 + 30: only 10 of the pasted characters fit.
        QTest::newRow("paste past the limit") << "paste" << 1990 << 30 << kLimit << true;
        // Select all makes the whole box replaceable, so only the paste is cut, down to 2000.
        QTest::newRow("paste over a selection") << "select all, paste" << 1990 << 2500 << kLimit << true;
        QTest::newRow("typing up to the limit") << "type" << kLimit - 2 << 2 << kLimit << false;
        // Of three typed keys only one fits after 1999 characters.
        QTest::newRow("typing past the limit") << "type" << kLimit - 1 << 3 << kLimit << true;
        QTest::newRow("input method past the limit") << "input method" << kLimit - 1 << 3 << kLimit << true;
        // Even setPlainText from code is bounded.
        QTest::newRow("text set from elsewhere") << "set" << 0 << 2500 << kLimit << true;
    }
    void descriptionIsBounded() {
        QFETCH(QString, how);
        QFETCH(int, before);
        QFETCH(int, incoming);
        QFETCH(int, expectedLength);
        QFETCH(bool, cut);
        QTemporaryDir folder;
        ScriptedDialogs dialogs;
        const QString bank = folder.filePath(QStringLiteral("med.mdb"));
        quorvex::store::Connection::createDatabase(bank);
        quorvex::store::Connection connection(quorvex::store::connectionStringForFile(bank));
        // The sender and the window share one connection and one folder.
        FeedbackOutboxSender outbox(connection, folder.path() + QLatin1Char('/'));
        FeedbackWindow window(folder.path() + QLatin1Char('/'), dialogs, connection, outbox);
        window.prepare();
        // The window must be on screen before keys and events are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* edit = window.descriptionEdit();
        auto* note = window.findChild<QLabel*>(QStringLiteral("descriptionNote"));
        QVERIFY(note != nullptr);
        QCOMPARE(note->text(), kHint);

        edit->setPlainText(QString(before, QLatin1Char('a')));
        edit->moveCursor(QTextCursor::End);
        edit->setFocus();
        const QString text(incoming, QChar(0x6587));  // 文
        if (how == QLatin1String("paste")) {
            paste(edit, text);
        } else if (how == QLatin1String("select all, paste")) {
            edit->selectAll();
            paste(edit, text);
        } else if (how == QLatin1String("type")) {
            QTest::keyClicks(edit, QString(incoming, QLatin1Char('b')));
        } else if (how == QLatin1String("input method")) {
            // The commit string arrives as one input-method event rather than as key presses.
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(edit, &event);
        } else {
            edit->setPlainText(text);
        }

        const QString kept(before, QLatin1Char('a'));
        QString expected;
        // Where the old text is replaced, only the incoming text counts; typing keeps the a's and
        // adds b's up to the limit; a paste at the end keeps both.
        if (how == QLatin1String("select all, paste") || how == QLatin1String("set")) {
            expected = text.left(expectedLength);
        } else if (how == QLatin1String("type")) {
            expected = kept + QString(expectedLength - before, QLatin1Char('b'));
        } else {
            expected = (kept + text).left(expectedLength);
        }
        QCOMPARE(edit->toPlainText().size(), expectedLength);
        QCOMPARE(edit->toPlainText(), expected);
        QCOMPARE(note->text(), cut ? kCut : kHint);
        // The report taken from the window holds exactly what the box shows.
        QCOMPARE(window.report().description, edit->toPlainText());

        // A new report starts with an empty box and the plain hint.
        window.prepare();
        QCOMPARE(edit->toPlainText(), QString());
        QCOMPARE(note->text(), kHint);
    }
};

QTEST_MAIN(TestFeedbackWindow)
#include "test_feedback_window.moc"
