// Notes through the real main window on a real bank in the real page view: a note written with the
// "笔记" link of a chapter page is in the file when 保存 returns, shows under its question on the
// wrong-question page and again after the program is started anew; a hostile note shows as typed and
// leaves the page's commands working; the one setting makes notes follow the answers; 我的笔记 lists them.

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "bank_file.h"
#include "bank_rows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "notes/note_editor.h"
#include "notes/note_entry.h"
#include "notes/notes_page.h"
#include "notes/question_notes.h"
#include "scripted_dialogs.h"
#include "started_window.h"
#include "store/connection.h"
#include "study/page_view.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::notes::NoteEditor;
using namespace quorvex::testing;

namespace {

constexpr int kTimeoutMs = 20000;

const QString kHostileNote = QStringLiteral(
    "<b>粗</b><script>document.documentElement.dataset.ran=1</script>"
    "<img src=x onerror=\"document.documentElement.dataset.ran=1;location.assign('http://scbt1/')\">"
    "\"' 未闭合的引号 </div><hr>");

struct Session {
    Session() : folder(smallBankJson()) {}

    MainWindow& start() {
        window = StartedWindow::start(folder.path(), dialogs);
        window->setModalRunner([this](QDialog& dialog) {
            auto* editor = qobject_cast<NoteEditor*>(&dialog);
            if (editor == nullptr || !onEditor) {
                qWarning("an unexpected window: %s", qPrintable(dialog.objectName()));
                return int(QDialog::Rejected);
            }
            ++editorsRun;
            onEditor(*editor);
            return dialog.result();
        });
        return *window;
    }
    void quit() { QVERIFY(StartedWindow::quit(window, dialogs)); }
    bool idle() const { return StartedWindow::idle(*window); }

    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    QString noteOnPage(int question) {
        return page(QStringLiteral("(function(b){return b ? b.textContent : '(none)';})"
                                   "(document.getElementById('qvnote%1'))")
                        .arg(question))
            .toString();
    }
    QString noteDisplay(int question) {
        return page(QStringLiteral("document.getElementById('qvnote%1').style.display").arg(question))
            .toString();
    }
    // Clicks the question's "笔记" link as the candidate does and waits (bounded) for its editor.
    bool clickNoteLink(int question) {
        const int before = editorsRun;
        const QString link =
            page(QStringLiteral("document.getElementById('qvnotelink%1').textContent").arg(question))
                .toString();
        if (link != QStringLiteral("笔记")) {
            qWarning("the link says %s", qPrintable(link));
            return false;
        }
        page(QStringLiteral("document.getElementById('qvnotelink%1').click()").arg(question));
        return QTest::qWaitFor([&] { return editorsRun == before + 1 && idle(); }, kTimeoutMs);
    }
    // The note as the file holds it, read through a connection of its own.
    std::optional<QString> noteInFile(qint64 question) {
        quorvex::store::Connection own(quorvex::tools::connectionStringForFile(folder.databasePath()),
                                       quorvex::store::Connection::Sharing::Private);
        const std::optional<QString> note = quorvex::notes::readNote(own, question);
        own.close();
        return note;
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    std::function<void(NoteEditor&)> onEditor;
    int editorsRun = 0;
};

// Types the text into the editor and presses 保存, checking the buttons by their names and captions.
void typeAndSave(NoteEditor& editor, const QString& text) {
    QCOMPARE(editor.saveButton()->text(), QStringLiteral("保存"));
    QCOMPARE(editor.cancelButton()->text(), QStringLiteral("取消"));
    editor.textEdit()->setPlainText(text);
    QCOMPARE(editor.countLabel()->text(), quorvex::notes::remainingText(quorvex::notes::noteLength(text)));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
}

}  // namespace

class TestNotesWindow : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void aNoteFollowsItsQuestionEverywhere() {
        Session session;
        MainWindow& window = session.start();
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));
        QCOMPARE(session.noteOnPage(1), QString());
        QCOMPARE(session.noteDisplay(1), QStringLiteral("none"));

        const QString note = QStringLiteral("口诀：物理因素听噪声 🩺\n第二行");
        bool onDisk = false;
        session.onEditor = [&](NoteEditor& editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("第 1 题的笔记"));
            QCOMPARE(editor.countLabel()->text(), QStringLiteral("还可输入 2000 字"));
            QVERIFY(editor.deleteButton()->isHidden());
            typeAndSave(editor, note);
            // Saved before the editor is gone: the file holds the note now.
            onDisk = session.noteInFile(1) == note;
        };
        QVERIFY(session.clickNoteLink(1));
        QVERIFY(onDisk);
        QTRY_COMPARE_WITH_TIMEOUT(session.noteOnPage(1), note, kTimeoutMs);
        QCOMPARE(session.noteDisplay(1), QStringLiteral("block"));
        // The chapter page stayed: nothing reopened it.
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));

        // 2,001 characters are refused with the reason, and the editor stays until it is cut.
        session.onEditor = [&](NoteEditor& editor) {
            QVERIFY(!editor.deleteButton()->isHidden());
            QCOMPARE(editor.textEdit()->toPlainText(), note);
            session.dialogs.clear();
            typeAndSave(editor, QString(2001, QChar(u'长')));
            QCOMPARE(
                session.dialogs.texts(),
                QStringList{QStringLiteral("笔记最多 2000 字，这条笔记有 2001 字，请删去 1 字后再保存。")});
            QCOMPARE(editor.result(), int(QDialog::Rejected));
            QCOMPARE(session.noteInFile(1), std::optional<QString>(note));
            QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
        };
        QVERIFY(session.clickNoteLink(1));
        QCOMPARE(session.noteOnPage(1), note);

        // On the wrong-question page the same note is under the question.
        executeOn(session.folder.databasePath(), {QStringLiteral("update question set ct='1' where id=1")});
        window.showWrongQuestionView();
        QTRY_VERIFY_WITH_TIMEOUT(
            window.viewCaption() == quorvex::study::kWrongQuestionsCaption && session.idle(), kTimeoutMs);
        QCOMPARE(session.noteOnPage(1), note);
        QCOMPARE(session.noteOnPage(2), QStringLiteral("(none)"));  // not a wrong question

        // Started anew, the program shows it again.
        session.quit();
        MainWindow& again = session.start();
        again.showWrongQuestionView();
        QTRY_VERIFY_WITH_TIMEOUT(
            again.viewCaption() == quorvex::study::kWrongQuestionsCaption && session.idle(), kTimeoutMs);
        QCOMPARE(session.noteOnPage(1), note);
        QCOMPARE(session.noteDisplay(1), QStringLiteral("block"));

        // 我的笔记, beside the other nodes above the chapters, lists the noted question.
        QTreeWidgetItem* node = again.noteEntry()->treeNode();
        QVERIFY(node != nullptr);
        QCOMPARE(node->text(0), QStringLiteral("我的笔记"));
        QCOMPARE(again.chapterTree()->indexOfTopLevelItem(node), 1);
        again.openChapter(node);
        QTRY_VERIFY_WITH_TIMEOUT(again.state().chosenPage &&
                                     again.state().chosenPage->source == quorvex::notes::kNotesSource &&
                                     session.idle(),
                                 kTimeoutMs);
        QCOMPARE(session.noteOnPage(1), note);
        QCOMPARE(session.page(QStringLiteral("document.querySelectorAll('span[id^=fan]').length")).toInt(),
                 1);
    }

    // A note with markup, script and a broken quote shows exactly as typed, runs nothing, and the page's
    // own commands (the favourite button, the note link) still work after it.
    void aHostileNoteIsText() {
        Session session;
        MainWindow& window = session.start();
        session.onEditor = [&](NoteEditor& editor) { typeAndSave(editor, kHostileNote); };
        QVERIFY(session.clickNoteLink(2));
        QCOMPARE(session.noteInFile(2), std::optional<QString>(kHostileNote));
        // Put in place by the script, and written into a page built afresh.
        for (int pass = 0; pass < 2; ++pass) {
            QTRY_COMPARE_WITH_TIMEOUT(session.noteOnPage(2), kHostileNote, kTimeoutMs);
            QCOMPARE(
                session.page(QStringLiteral("document.getElementById('qvnote2').children.length")).toInt(),
                0);
            QVERIFY(
                session.page(QStringLiteral("document.documentElement.dataset.ran === undefined")).toBool());
            QCOMPARE(
                rowsOf(session.folder.databasePath(), QStringLiteral("select scbt from question where id=1")),
                QStringList{QString()});
            window.openChapter(window.nodeAt(2));
            QTRY_VERIFY_WITH_TIMEOUT(session.idle(), kTimeoutMs);
        }
        session.dialogs.clear();
        session.page(QStringLiteral(
            "Array.from(document.querySelectorAll('input[name=tolvanescbt]'))"
            ".find(function(b){return b.getAttribute('onclick').indexOf('http://scbt2')>=0;}).click()"));
        QTRY_COMPARE_WITH_TIMEOUT(
            rowsOf(session.folder.databasePath(), QStringLiteral("select scbt from question where id=2")),
            QStringList{QStringLiteral("1")}, kTimeoutMs);
        QCOMPARE(session.dialogs.texts(), QStringList{QStringLiteral("收藏成功！")});
        session.onEditor = [&](NoteEditor& editor) {
            QCOMPARE(editor.textEdit()->toPlainText(), kHostileNote);
            QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
        };
        QVERIFY(session.clickNoteLink(2));
        QCOMPARE(session.noteOnPage(2), kHostileNote);
    }

    // With the one setting on, notes are hidden and shown with the answers; 删除 takes a note away.
    void notesFollowTheAnswersWhenChosen() {
        Session session;
        session.start();
        session.onEditor = [&](NoteEditor& editor) {
            QCOMPARE(editor.followBox()->isChecked(), false);
            editor.followBox()->setChecked(true);
            typeAndSave(editor, QStringLiteral("随答案"));
        };
        QVERIFY(session.clickNoteLink(3));
        QTRY_COMPARE_WITH_TIMEOUT(session.noteOnPage(3), QStringLiteral("随答案"), kTimeoutMs);
        QCOMPARE(session.noteDisplay(3), QStringLiteral("none"));
        session.page(QStringLiteral("document.getElementById('xs3').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(session.noteDisplay(3), QStringLiteral("block"), kTimeoutMs);
        session.page(QStringLiteral("document.getElementById('xs3').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(session.noteDisplay(3), QStringLiteral("none"), kTimeoutMs);

        session.dialogs.answers.enqueue(UserDialogs::Answer::Yes);
        session.onEditor = [&](NoteEditor& editor) {
            QCOMPARE(editor.deleteButton()->text(), QStringLiteral("删除"));
            QTest::mouseClick(editor.deleteButton(), Qt::LeftButton);
        };
        QVERIFY(session.clickNoteLink(3));
        QVERIFY(!session.noteInFile(3).has_value());
        QTRY_COMPARE_WITH_TIMEOUT(session.noteOnPage(3), QString(), kTimeoutMs);
    }
};

QTEST_MAIN(TestNotesWindow)
#include "test_notes_window.moc"
