/*
 * Exercises the exam settings window and the options it stores. checkExamCounts is tested on its
 * own through table rows that fix which count field wins when several are bad. Session builds an
 * ExamSettingsDialog over a small bank whose `ts` rows are written first, parented to a plain
 * widget at a known place. The other tests type into the count fields and press 确 定 or 进 入, then
 * compare messages, `ts` rows and shown fields. Separate tests cover reading and writing the auto
 * hand-in and case-rules options in program_option, the check boxes that store them at once, and
 * the key filter of the count fields.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "exam_settings_rows.h"
#include "examroom/exam_counts.h"
#include "examroom/exam_options.h"
#include "examroom/exam_settings_dialog.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"
#include "test_program_folder.h"

using quorvex::examroom::checkExamCounts;
using quorvex::examroom::ExamCountsCheck;
using quorvex::examroom::ExamCountTexts;
using quorvex::examroom::ExamSettingsDialog;
using quorvex::examroom::readAutoHandIn;
using quorvex::examroom::writeAutoHandIn;
using quorvex::store::Connection;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::setSettingsRows;
using quorvex::testing::settingsRows;
using quorvex::testing::TestProgramFolder;

// Registering Outcome lets it be used as a QTest data column and compared with QCOMPARE.
Q_DECLARE_METATYPE(ExamCountsCheck::Outcome)

namespace {

// A settings window over a real bank whose `ts` holds `rows`, beside a main window at (100, 80).
struct Session {
    explicit Session(const QStringList& rows) : folder(quorvex::testing::smallBankJson()) {
        // The rows are written before the dialog is created, so its first load already sees them.
        setSettingsRows(folder.path(), rows);
        // The main window is placed at a known spot so the dialog's offset from it can be checked.
        mainWindow.setGeometry(100, 80, 1000, 700);
        mainWindow.show();
        dialog = std::make_unique<ExamSettingsDialog>(folder.path(), dialogs, &mainWindow);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The count fields are numbered 1 to 4 as in the window.
    QLineEdit* field(int position) const { return dialog->countField(position); }
    QStringList fieldTexts() const {
        QStringList texts;
        for (int position = 1; position <= 4; ++position) {
            texts << field(position)->text();
        }
        return texts;
    }
    // Types into the editable fields (1, 2 and 4) what `typed` holds for them; "-" leaves a field alone.
    void type(const QStringList& typed) const {
        for (int position : {1, 2, 4}) {
            const QString text = typed.value(position - 1);
            if (text == QLatin1String("-")) {
                continue;
            }
            // The text is typed key by key, so it goes through the field's key filter like a
            // candidate's input.
            field(position)->clear();
            QTest::keyClicks(field(position), text);
        }
    }
    QPushButton* button(const char* name) const {
        auto* found = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        return found;
    }
    void click(const char* name, const QString& caption) const {
        QPushButton* found = button(name);
        // A failed check returns from this helper only. The test function goes on after it, with
        // the failure recorded.
        QVERIFY2(found != nullptr, name);
        QCOMPARE(found->text(), caption);
        found->click();
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    QWidget mainWindow;
    // Members are destroyed in reverse order, so the dialog is deleted before the widget it is
    // parented to and removes itself from it. Declared above the main window, it would be deleted
    // again by its parent.
    std::unique_ptr<ExamSettingsDialog> dialog;
};

// Each `ts` row is "txs|fg". Row 1 holds the single-choice count in both; rows 2 to 4 use txs
// only.
const QStringList kStored{"2|2", "1|", "10|", "1|"};

const QString kMakeOptions =
    QStringLiteral("CREATE TABLE program_option (name TEXT PRIMARY KEY, value TEXT)");

void execute(const QString& programFolder, const QStringList& statements) {
    Connection connection(quorvex::store::connectionStringFor(programFolder));
    for (const QString& statement : statements) {
        connection.execute(statement);
    }
}

// The rows of program_option as "name|value" (NULL reads as ""), or "no table".
QStringList optionRows(const QString& programFolder) {
    Connection connection(quorvex::store::connectionStringFor(programFolder));
    quorvex::store::Query table(connection);
    // The table's presence is checked first, so a missing table is reported as "no table" instead
    // of as a failed query.
    table.setSql(QStringLiteral("select count(*) as n from sqlite_master where name='program_option'"));
    table.open();
    if (table.integer(QStringLiteral("n")) == 0) {
        return {QStringLiteral("no table")};
    }
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select name, value from program_option order by name"));
    query.open();
    QStringList rows;
    // Rows come back ordered by name, so comparisons do not depend on insert order.
    for (query.first(); !query.eof(); query.next()) {
        rows << query.text(QStringLiteral("name")) + QLatin1Char('|') + query.text(QStringLiteral("value"));
    }
    return rows;
}

// The stored option as the exam room reads it, on a connection of its own.
bool storedAutoHandIn(const QString& programFolder) {
    Connection connection(quorvex::store::connectionStringFor(programFolder));
    return readAutoHandIn(connection);
}

}  // namespace

class TestExamSettings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // ---- the rules alone ----
    void countRules_data() {
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<ExamCountsCheck::Outcome>("outcome");
        QTest::addColumn<QString>("message");
        using O = ExamCountsCheck::Outcome;
        QTest::newRow("50 50 10 50") << QStringList{"50", "50", "10", "50"} << O::Accepted << "";
        QTest::newRow("51 single") << QStringList{"51", "1", "1", "1"} << O::AboveLimit
                                   << "请仔细看下边的温馨提示，谢谢！";
        QTest::newRow("51 matching") << QStringList{"1", "1", "1", "51"} << O::AboveLimit
                                     << "请仔细看下边的温馨提示，谢谢！";
        // Leading zeros are allowed. "050" counts as 50, which is within the limit.
        QTest::newRow("050 is 50") << QStringList{"050", "1", "1", "1"} << O::Accepted << "";
        // A number too long for an int counts as above the limit, not as non-numeric.
        QTest::newRow("a number too long for an int") << QStringList{"99999999999999999999", "1", "1", "1"}
                                                      << O::AboveLimit << "请仔细看下边的温馨提示，谢谢！";
        // Per these rows, the refusal needs the first three fields to read exactly "0": "00" in
        // the first field is accepted, and the matching count never helps.
        QTest::newRow("0 0 0 20") << QStringList{"0", "0", "0", "20"} << O::NoQuestions << "设置错误！";
        QTest::newRow("00 0 0 20") << QStringList{"00", "0", "0", "20"} << O::Accepted << "";
        QTest::newRow("0 0 0 0: matching alone plays no part")
            << QStringList{"0", "0", "0", "0"} << O::NoQuestions << "设置错误！";
        QTest::newRow("0 0 1 0") << QStringList{"0", "0", "1", "0"} << O::Accepted << "";
        QTest::newRow("empty single")
            << QStringList{"", "1", "1", "1"} << O::NotAWholeNumber << "单项选择题：请填写 0 到 50 的整数";
        QTest::newRow("empty matching")
            << QStringList{"1", "1", "1", ""} << O::NotAWholeNumber << "配伍选择题：请填写 0 到 50 的整数";
        QTest::newRow("not digits") << QStringList{"1", "-3", "1", "1"} << O::NotAWholeNumber
                                    << "多项选择题：请填写 0 到 50 的整数";
        // Field 1 is checked before field 2, so 51 there wins over the empty field 2. Swapped, as
        // in the next row, the empty field wins.
        QTest::newRow("fields in order: 51 before an empty one")
            << QStringList{"51", "", "1", "1"} << O::AboveLimit << "请仔细看下边的温馨提示，谢谢！";
        QTest::newRow("fields in order: an empty one before 51")
            << QStringList{"1", "", "1", "51"} << O::NotAWholeNumber << "多项选择题：请填写 0 到 50 的整数";
        QTest::newRow("all zero but one empty: the empty one first")
            << QStringList{"0", "0", "", "0"} << O::NotAWholeNumber << "案例分析题：请填写 0 到 50 的整数";
    }
    void countRules() {
        QFETCH(QStringList, counts);
        QFETCH(ExamCountsCheck::Outcome, outcome);
        QFETCH(QString, message);
        ExamCountTexts texts;
        // ExamCountTexts is indexed by size_t; the four table texts fill it in field order.
        for (int i = 0; i < 4; ++i) {
            texts[static_cast<size_t>(i)] = counts[i];
        }
        const ExamCountsCheck check = checkExamCounts(texts);
        QCOMPARE(check.outcome, outcome);
        QCOMPARE(check.message(), message);
    }

    // ---- the window on a real bank ----
    void showingLoadsByPositionAndPlacesTheWindow() {
        // Five rows are stored. The fifth has no field, and row 2's fg "x" is ignored because rows
        // 2 to 4 show txs.
        Session session({"7|30", "12|x", "3|", "9|", "44|44"});
        // Row 1 shows fg, rows 2 to 4 txs; a fifth row is not shown.
        QCOMPARE(session.fieldTexts(), (QStringList{"30", "12", "3", "9"}));
        // Field 3, the case-analysis count, shows its stored value but cannot be edited.
        QVERIFY(!session.field(3)->isEnabled());
        QVERIFY(session.field(1)->isEnabled() && session.field(2)->isEnabled() &&
                session.field(4)->isEnabled());
        QCOMPARE(session.dialog->windowTitle(), QStringLiteral("参数设置"));
        // The window opens 190 to the right of and 150 below the main window's frame corner.
        QCOMPARE(session.dialog->frameGeometry().topLeft(),
                 session.mainWindow.frameGeometry().topLeft() + QPoint(190, 150));
        QCOMPARE(session.dialog->enterChosen(), 0);
        QVERIFY(session.dialogs.entries.isEmpty());
        // Shown again, it comes up where it first showed.
        const QPoint shownAt = session.dialog->frameGeometry().topLeft();
        session.dialog->hide();
        session.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(session.dialog.get()));
        QCOMPARE(session.dialog->frameGeometry().topLeft(), shownAt);
    }

    void save_data() {
        QTest::addColumn<QStringList>("stored");    // ts before, "txs|fg"
        QTest::addColumn<QStringList>("typed");     // fields 1, 2, 4 ("-" untouched); field 3 is disabled
        QTest::addColumn<QStringList>("messages");  // word for word
        QTest::addColumn<QStringList>("rows");      // ts after
        QTest::addColumn<QStringList>("shown");     // the four fields after

        // A refused save leaves the `ts` rows exactly as stored.
        const QStringList unchanged = kStored;
        // The disabled field 3 is left empty here, yet the stored 10 is written back and shown.
        // Field 1's value goes into both txs and fg of row 1.
        QTest::newRow("50 50 10 50 saved, disabled field written back")
            << kStored << QStringList{"50", "50", "", "50"} << QStringList{"设置成功！"}
            << QStringList{"50|50", "50|", "10|", "50|"} << QStringList{"50", "50", "10", "50"};
        // A count above the limit reloads the stored values into the fields, dropping what was
        // typed.
        QTest::newRow("51 refused and reloaded")
            << kStored << QStringList{"51", "5", "", "5"} << QStringList{"请仔细看下边的温馨提示，谢谢！"}
            << unchanged << QStringList{"2", "1", "10", "1"};
        QTest::newRow("51 in matching refused and reloaded")
            << kStored << QStringList{"5", "5", "", "51"} << QStringList{"请仔细看下边的温馨提示，谢谢！"}
            << unchanged << QStringList{"2", "1", "10", "1"};
        const QStringList zeroCase{"2|2", "1|", "0|", "1|"};
        // No questions at all is refused too, but the typed values stay in the fields instead of
        // being reloaded.
        QTest::newRow("0 0 0 20 refused, typed values kept")
            << zeroCase << QStringList{"0", "0", "", "20"} << QStringList{"设置错误！"} << zeroCase
            << QStringList{"0", "0", "0", "20"};
        QTest::newRow("00 0 0 20 saved")
            << zeroCase << QStringList{"00", "0", "", "20"} << QStringList{"设置成功！"}
            << QStringList{"00|00", "0|", "0|", "20|"} << QStringList{"00", "0", "0", "20"};
        // The text is stored as typed, zeros included, not as a number.
        QTest::newRow("05 stored as 05")
            << kStored << QStringList{"05", "-", "", "-"} << QStringList{"设置成功！"}
            << QStringList{"05|05", "1|", "10|", "1|"} << QStringList{"05", "1", "10", "1"};
        QTest::newRow("30 goes to txs and fg of row 1")
            << QStringList{"0|12", "1|", "10|", "1|"} << QStringList{"30", "-", "", "-"}
            << QStringList{"设置成功！"} << QStringList{"30|30", "1|", "10|", "1|"}
            << QStringList{"30", "1", "10", "1"};
        // An empty field is named in the message, and the fields keep what was typed, the empty
        // one included.
        QTest::newRow("empty field named, nothing saved")
            << kStored << QStringList{"5", "", "", "5"} << QStringList{"多项选择题：请填写 0 到 50 的整数"}
            << unchanged << QStringList{"5", "", "10", "5"};
        QTest::newRow("rows after the fourth are left alone")
            << QStringList{"2|2", "1|", "10|", "1|", "44|44"} << QStringList{"9", "-", "", "-"}
            << QStringList{"设置成功！"} << QStringList{"9|9", "1|", "10|", "1|", "44|44"}
            << QStringList{"9", "1", "10", "1"};
        // With only three rows, field 4 has no row to load from and shows empty, which the check
        // refuses.
        QTest::newRow("three rows: the empty matching field is refused")
            << QStringList{"2|2", "1|", "10|"} << QStringList{"-", "-", "", "-"}
            << QStringList{"配伍选择题：请填写 0 到 50 的整数"} << QStringList{"2|2", "1|", "10|"}
            << QStringList{"2", "1", "10", ""};
        QTest::newRow("three rows: a typed matching count gets its row")
            << QStringList{"2|2", "1|", "10|"} << QStringList{"-", "-", "", "4"} << QStringList{"设置成功！"}
            << QStringList{"2|2", "1|", "10|", "4|"} << QStringList{"2", "1", "10", "4"};
        // With only two rows, the disabled field 3 stays empty. Since it cannot be filled here,
        // the save is always refused.
        QTest::newRow("two rows: the case-analysis count cannot be given here")
            << QStringList{"2|2", "1|"} << QStringList{"3", "3", "", "3"}
            << QStringList{"案例分析题：请填写 0 到 50 的整数"} << QStringList{"2|2", "1|"}
            << QStringList{"3", "3", "", "3"};
        // An empty `ts` behaves like the two-row case.
        QTest::newRow("empty table") << QStringList{} << QStringList{"3", "3", "", "3"}
                                     << QStringList{"案例分析题：请填写 0 到 50 的整数"} << QStringList{}
                                     << QStringList{"3", "3", "", "3"};
    }
    void save() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, shown);
        Session session(stored);
        const QPoint shownAt = session.dialog->frameGeometry().topLeft();
        session.type(typed);
        session.click("saveButton", QStringLiteral("确 定"));
        // ScriptedDialogs records every message box, so the exact texts and their order are
        // compared.
        QCOMPARE(session.dialogs.texts(), messages);
        // Each message is captioned with the window's name, never the program's (cut to "..." in a
        // small box); a refusal leaves the window where it first showed.
        for (const auto& entry : session.dialogs.entries) {
            QCOMPARE(entry.title, QStringLiteral("参数设置"));
        }
        QCOMPARE(session.dialog->frameGeometry().topLeft(), shownAt);
        QCOMPARE(settingsRows(session.folder.path()), rows);
        QCOMPARE(session.fieldTexts(), shown);
        // Saving, refused or not, never leaves the window or chooses to enter.
        QVERIFY(session.dialog->isVisible());
        QCOMPARE(session.dialog->enterChosen(), 0);
    }

    void enterSavesNothing() {
        Session session(kStored);
        session.type({"30", "20", "", "40"});
        session.click("enterButton", QStringLiteral("进 入"));
        QCOMPARE(session.dialog->enterChosen(), 1);
        // 进 入 closes the window with Accepted and sets the flag, but writes nothing to `ts`.
        QVERIFY(!session.dialog->isVisible());
        QCOMPARE(session.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(settingsRows(session.folder.path()), kStored);
        QVERIFY(session.dialogs.entries.isEmpty());

        // The flag outlives the close; the next showing clears it and drops the unsaved values.
        session.dialog->show();
        QCOMPARE(session.dialog->enterChosen(), 0);
        QCOMPARE(session.fieldTexts(), (QStringList{"2", "1", "10", "1"}));
    }

    // ---- 时间用完自动交卷 in the file ----
    void autoHandInReads_data() {
        QTest::addColumn<QStringList>("statements");  // run on the bank before the read
        QTest::addColumn<bool>("on");
        // Each row creates program_option, then stores one value for auto_hand_in.
        const auto stored = [](const char* value) {
            return QStringList{kMakeOptions,
                               QStringLiteral("insert into program_option values ('auto_hand_in', '%1')")
                                   .arg(QString::fromUtf8(value))};
        };
        // Only the exact text "on" reads as true. Case, spaces, "1", NULL, another name and a
        // missing table all read as off.
        QTest::newRow("on") << stored("on") << true;
        QTest::newRow("off") << stored("off") << false;
        QTest::newRow("empty text") << stored("") << false;
        QTest::newRow("ON in capitals") << stored("ON") << false;
        QTest::newRow("1") << stored("1") << false;
        QTest::newRow("yes") << stored("yes") << false;
        QTest::newRow("a space before on") << stored(" on") << false;
        QTest::newRow("a space after on") << stored("on ") << false;
        QTest::newRow("NULL") << QStringList{kMakeOptions,
                                             "insert into program_option values ('auto_hand_in', NULL)"}
                              << false;
        QTest::newRow("another option on, this row missing")
            << QStringList{kMakeOptions, "insert into program_option values ('auto_hand_in_x', 'on')"}
            << false;
        QTest::newRow("missing table") << QStringList{} << false;
    }
    void autoHandInReads() {
        QFETCH(QStringList, statements);
        QFETCH(bool, on);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        execute(folder.path(), statements);
        const QStringList rowsBefore = optionRows(folder.path());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Reading uses the test's connection but leaves it closed afterwards.
        QCOMPARE(readAutoHandIn(connection), on);
        // A look only: the file is as it was (no table made), and the connection is closed again.
        QVERIFY(!connection.isOpen());
        // Comparing the rows before and after shows the read made no table and changed no row.
        QCOMPARE(optionRows(folder.path()), rowsBefore);
    }

    void autoHandInRoundTrip() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        execute(folder.path(), {kMakeOptions, "insert into program_option values ('later_option', 'kept')"});
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Writing true, false, then true checks both directions and a rewrite over an existing
        // row.
        for (const bool on : {true, false, true}) {
            writeAutoHandIn(connection, on);
            // Each write closes the connection it was given.
            QVERIFY(!connection.isOpen());
            QCOMPARE(storedAutoHandIn(folder.path()), on);
            // One row for the option, written as the words the read knows; other options stay.
            QCOMPARE(optionRows(folder.path()),
                     (QStringList{on ? "auto_hand_in|on" : "auto_hand_in|off", "later_option|kept"}));
        }
    }

    void autoHandInWriteMakesTheTable() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        // The small bank starts with no program_option table; the write must create it.
        QCOMPARE(optionRows(folder.path()), QStringList{"no table"});
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        writeAutoHandIn(connection, false);
        QCOMPARE(optionRows(folder.path()), QStringList{"auto_hand_in|off"});
        QVERIFY(!storedAutoHandIn(folder.path()));
    }

    // ---- the check box of the window ----
    void autoHandInBoxLoadsAndStores_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no table: off") << QStringList{} << false;
        QTest::newRow("stored on") << QStringList{kMakeOptions,
                                                  "insert into program_option values ('auto_hand_in', 'on')"}
                                   << true;
        QTest::newRow("stored text that is not on")
            << QStringList{kMakeOptions, "insert into program_option values ('auto_hand_in', 'On')"} << false;
    }
    void autoHandInBoxLoadsAndStores() {
        QFETCH(QStringList, statements);
        QFETCH(bool, stored);
        Session session(kStored);
        execute(session.folder.path(), statements);
        // The statements change the file after the dialog was built, so reload is needed to load
        // the box from them.
        session.dialog->reload();
        auto* box = session.dialog->findChild<QCheckBox*>(QStringLiteral("autoHandInCheck"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("时间用完自动交卷"));
        QVERIFY(box->toolTip().contains(QStringLiteral("自动交卷")));
        QCOMPARE(box->isChecked(), stored);

        // Each click is stored at once, without 确 定 and without a message.
        box->click();
        QCOMPARE(box->isChecked(), !stored);
        QCOMPARE(storedAutoHandIn(session.folder.path()), !stored);
        box->click();
        QCOMPARE(storedAutoHandIn(session.folder.path()), stored);
        // The third click leaves the stored value at !stored. That is what is checked after 进 入.
        box->click();
        QVERIFY(session.dialogs.entries.isEmpty());
        // Ticking the box touches only program_option, not the `ts` counts.
        QCOMPARE(settingsRows(session.folder.path()), kStored);

        // Left with 进 入 and shown again, it shows what the file holds, also after a change elsewhere.
        session.click("enterButton", QStringLiteral("进 入"));
        QCOMPARE(storedAutoHandIn(session.folder.path()), !stored);
        // The value is changed through another connection while the window is hidden. Showing it
        // again must load the new value into the box.
        Connection elsewhere(quorvex::store::connectionStringFor(session.folder.path()));
        writeAutoHandIn(elsewhere, stored);
        session.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(session.dialog.get()));
        QCOMPARE(box->isChecked(), stored);
    }

    // A file that refuses the write: the candidate is told, and the box shows the stored state again.
    void autoHandInBoxRefusedWrite() {
        Session session(kStored);
        // Both triggers abort, so the write fails whether it would update the row or insert one.
        execute(session.folder.path(),
                {kMakeOptions, "insert into program_option values ('auto_hand_in', 'off')",
                 "CREATE TRIGGER refuse_option BEFORE UPDATE ON program_option BEGIN SELECT RAISE(ABORT, "
                 "'option refused'); END",
                 "CREATE TRIGGER refuse_new_option BEFORE INSERT ON program_option BEGIN SELECT RAISE(ABORT, "
                 "'option refused'); END"});
        session.dialog->reload();
        auto* box = session.dialog->findChild<QCheckBox*>(QStringLiteral("autoHandInCheck"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("时间用完自动交卷"));
        QVERIFY(!box->isChecked());
        box->click();
        // After the refused write the box goes back to the stored off state, not the clicked
        // state.
        QVERIFY(!box->isChecked());
        QVERIFY(!storedAutoHandIn(session.folder.path()));
        QCOMPARE(session.dialogs.entries.size(), 1);
        const auto& told = session.dialogs.entries.first();
        // The message starts with the box's name and carries the store's error text, here the
        // trigger's "option refused".
        QVERIFY2(told.text.startsWith(QStringLiteral("“时间用完自动交卷”没有保存：")), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("option refused")), qPrintable(told.text));
        QCOMPARE(told.title, QStringLiteral("参数设置"));
        QVERIFY(session.dialog->isVisible());
    }

    // ---- 案例分析按真实考试规则: off until its box is ticked, stored at once beside the other options ----
    void caseRulesBoxLoadsAndStores() {
        Session session(kStored);
        execute(session.folder.path(),
                {kMakeOptions, "insert into program_option values ('auto_hand_in', 'on')"});
        session.dialog->reload();
        auto* box = session.dialog->findChild<QCheckBox*>(QStringLiteral("caseRulesCheck"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("案例分析按真实考试规则"));
        QVERIFY(!box->isChecked());
        Connection connection(quorvex::store::connectionStringFor(session.folder.path()));
        // With no case_real_rules row the option reads as off.
        QVERIFY(!quorvex::examroom::readCaseRules(connection));
        box->click();
        QVERIFY(quorvex::examroom::readCaseRules(connection));
        // The new option is added beside auto_hand_in without changing it.
        QCOMPARE(optionRows(session.folder.path()), (QStringList{"auto_hand_in|on", "case_real_rules|on"}));
        box->click();
        QVERIFY(!quorvex::examroom::readCaseRules(connection));
        QVERIFY(storedAutoHandIn(session.folder.path()));
        quorvex::examroom::writeCaseRules(connection, true);
        // A value written outside the window shows in the box only after reload.
        session.dialog->reload();
        QVERIFY(box->isChecked());
        QVERIFY(session.dialogs.entries.isEmpty());
        QCOMPARE(settingsRows(session.folder.path()), kStored);
    }

    void keyFilter_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        // In `keys`, '\b' stands for a Backspace press. `pasted` is inserted at the cursor after
        // the keys.
        QTest::newRow("digits pass") << "0123456789"
                                     << ""
                                     << "0123456789";
        QTest::newRow("letters, minus and spaces are dropped") << "1a- 2b"
                                                               << ""
                                                               << "12";
        QTest::newRow("backspace still edits") << "12\b3"
                                               << ""
                                               << "13";
        QTest::newRow("pasted digits pass") << "1"
                                            << "25"
                                            << "125";
        // A paste with any non-digit is dropped whole; the digits in it are not kept either.
        QTest::newRow("pasted text with a letter is refused whole") << "1"
                                                                    << "2x"
                                                                    << "1";
        QTest::newRow("pasted minus is refused") << ""
                                                 << "-5"
                                                 << "";
        // Only ASCII digits pass; full-width digits are refused like letters.
        QTest::newRow("pasted full-width digits are refused") << ""
                                                              << "５"
                                                              << "";
    }
    void keyFilter() {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        Session session(kStored);
        // The same input is checked on each editable field, since all three must filter alike.
        for (int position : {1, 2, 4}) {
            QLineEdit* field = session.field(position);
            field->clear();
            // Keys are sent one at a time, so the filter judges each on its own, and Backspace
            // edits as usual.
            for (const QChar key : keys) {
                if (key == QLatin1Char('\b')) {
                    QTest::keyClick(field, Qt::Key_Backspace);
                } else {
                    QTest::keyClicks(field, QString(key));
                }
            }
            if (!pasted.isEmpty()) {
                // What a paste does: insert at the cursor, through the same filter.
                field->insert(pasted);
            }
            QCOMPARE(field->text(), text);
        }
    }
};

QTEST_MAIN(TestExamSettings)
#include "test_exam_settings.moc"
