/*
 * Tests a dialog that lists the questions whose ct column is '1', lets the user tick rows, and
 * takes the ticked ones out of that set. Each test builds a fresh program folder from a small bank
 * and opens its own Connection to the same store, which it uses to set up rows and check the
 * results. It drives the manager through show, list, selectAll, invertSelection, removeTicked,
 * accept and exec. It reads any message boxes shown through dialogs.entries. The helpers read ids
 * in id order, set a flag column to '1', and read the tick states row by row.
 */
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "practice/wrong_bank_manager.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::practice::WrongBankManager;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Returns the ids of the questions matching where, which must begin with a space; an empty QString
// returns every row. Sorting by id keeps the comparisons against QVector literals stable.
QVector<qint64> questionIds(Connection& connection, const QString& where) {
    Query q(connection);
    q.setSql(QStringLiteral("select * from question") + where + QStringLiteral(" order by id"));
    q.open();
    QVector<qint64> ids;
    for (; !q.eof(); q.next()) {
        ids.append(q.integer(QStringLiteral("id")));
    }
    return ids;
}

// Runs one update per id; field is pasted into the SQL, so it must be a real column such as ct or
// ct1, and a duplicate id just writes '1' again.
void mark(Connection& connection, const QVector<qint64>& ids, const QString& field) {
    for (qint64 id : ids) {
        connection.execute(QStringLiteral("update question set ") + field + QStringLiteral("='1' where id=?"),
                           {id});
    }
}

// Reads column 0 of each top-level row in display order; any state other than Qt::Checked counts
// as false.
QVector<bool> ticks(const QTreeWidget* list) {
    QVector<bool> result;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        result.append(list->topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return result;
}

}  // namespace

class TestWrongBankManager : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // With all[0..3] as ids a<b<c<d, marking d, a and c gives three rows listed a, c, d, so row 0
    // must show all[0]'s content, and freshly loaded rows start unticked.
    void listsTheBankInIdOrder() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const QVector<qint64> all = questionIds(connection, {});
        QVERIFY(all.size() >= 4);
        // Marked out of order, listed in id order.
        mark(connection, {all[3], all[0], all[2]}, QStringLiteral("ct"));

        WrongBankManager manager(folder.path(), dialogs);
        manager.show();
        QTreeWidget* list = manager.list();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("选题"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("错题内容"));
        Query first(connection);
        first.setSql(QStringLiteral("select * from question where id=?"));
        first.setParams({all[0]});
        first.open();
        QCOMPARE(list->topLevelItem(0)->text(1), first.text(QStringLiteral("content")));
        QCOMPARE(ticks(list), (QVector<bool>{false, false, false}));
    }

    void selectAllAndInvert() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const QVector<qint64> all = questionIds(connection, {});
        mark(connection, all.mid(0, 3), QStringLiteral("ct"));
        WrongBankManager manager(folder.path(), dialogs);
        manager.show();
        QTreeWidget* list = manager.list();
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        manager.invertSelection();
        QCOMPARE(ticks(list), (QVector<bool>{true, false, true}));
        manager.invertSelection();
        QCOMPARE(ticks(list), (QVector<bool>{false, true, false}));
        manager.selectAll();
        QCOMPARE(ticks(list), (QVector<bool>{true, true, true}));
    }

    // Four tick patterns over four rows, covering none, some, only the last, and every row.
    void removeTakesOnlyTheTickedRowsOut_data() {
        QTest::addColumn<QVector<bool>>("ticked");
        QTest::newRow("nothing ticked") << QVector<bool>{false, false, false, false};
        QTest::newRow("first and third") << QVector<bool>{true, false, true, false};
        QTest::newRow("last only") << QVector<bool>{false, false, false, true};
        QTest::newRow("all") << QVector<bool>{true, true, true, true};
    }
    void removeTakesOnlyTheTickedRowsOut() {
        QFETCH(QVector<bool>, ticked);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const QVector<qint64> bank = questionIds(connection, {}).mid(0, 4);
        mark(connection, bank, QStringLiteral("ct"));
        // Both columns are set, so the check below can show that removal changes ct and leaves ct1
        // alone.
        mark(connection, bank, QStringLiteral("ct1"));

        WrongBankManager manager(folder.path(), dialogs);
        manager.show();
        QTreeWidget* list = manager.list();
        for (int i = 0; i < ticked.size(); ++i) {
            list->topLevelItem(i)->setCheckState(0, ticked[i] ? Qt::Checked : Qt::Unchecked);
        }
        manager.removeTicked();

        // Expected survivors are the unticked ids in bank order, e.g. "first and third" leaves
        // bank[1] and bank[3]; this relies on list row i being bank[i], which holds because both
        // are sorted by id.
        QVector<qint64> left;
        for (int i = 0; i < bank.size(); ++i) {
            if (!ticked[i]) {
                left.append(bank[i]);
            }
        }
        QCOMPARE(questionIds(connection, QStringLiteral(" where ct='1'")), left);
        QCOMPARE(questionIds(connection, QStringLiteral(" where ct1='1'")), bank);  // never touched
        // The list must shrink to the survivors, and none of the rows left may stay ticked.
        QCOMPARE(list->topLevelItemCount(), left.size());
        QVERIFY(!ticks(list).contains(true));
    }

    // No question is marked here, so the list is empty, and selectAll and removeTicked on zero
    // rows must leave it empty.
    void emptyBank() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        WrongBankManager manager(folder.path(), dialogs);
        manager.show();
        QCOMPARE(manager.list()->topLevelItemCount(), 0);
        manager.selectAll();
        manager.removeTicked();
        QCOMPARE(manager.list()->topLevelItemCount(), 0);
    }

    // The mark added while the dialog is hidden shows up on the second show, so rows are read on
    // every showing, not once at construction.
    void reloadsOnEveryShowing() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const QVector<qint64> all = questionIds(connection, {});
        WrongBankManager manager(folder.path(), dialogs);
        manager.show();
        QCOMPARE(manager.list()->topLevelItemCount(), 0);
        manager.accept();
        mark(connection, {all[1]}, QStringLiteral("ct"));
        manager.show();
        QCOMPARE(manager.list()->topLevelItemCount(), 1);
    }

    // A database error, on showing or on "删除", closes the modal manager with the engine's message and
    // leaves no modal window behind; once the bank is sound again the manager shows it as before.
    void databaseErrorClosesTheManager_data() {
        QTest::addColumn<bool>("failOnRemove");
        QTest::newRow("error while the list loads") << false;
        QTest::newRow("error while ticked questions are taken out") << true;
    }
    void databaseErrorClosesTheManager() {
        QFETCH(bool, failOnRemove);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const QVector<qint64> all = questionIds(connection, {});
        mark(connection, all.mid(0, 2), QStringLiteral("ct"));
        // Without the table the bank's query names, every statement of the manager fails.
        const auto breakBank = [&connection] {
            connection.execute(QStringLiteral("alter table question rename to question_gone"));
            connection.close();
        };
        // In the load case the table is gone before the manager exists, so the failure comes from
        // the first load inside exec.
        if (!failOnRemove) {
            breakBank();
        }

        QWidget owner;
        owner.show();
        WrongBankManager manager(folder.path(), dialogs, &owner);
        if (failOnRemove) {
            // A zero-delay timer fires only once exec's loop is running, after a good load of two
            // rows; the bank is broken only then, so the failure comes from the button's click
            // path.
            QTimer::singleShot(0, &manager, [&] {
                QCOMPARE(manager.list()->topLevelItemCount(), 2);
                manager.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
                breakBank();
                auto* remove = manager.findChild<QPushButton*>(QStringLiteral("removeButton"));
                QVERIFY(remove != nullptr);
                QCOMPARE(remove->text(), QStringLiteral("删除"));
                remove->click();
            });
        }
        // Should the manager stay open, this ends its modal loop and the test fails below.
        bool stuck = false;
        // Gets the dialog out after ten seconds so a manager that stays open cannot hang the run.
        QTimer::singleShot(10000, &manager, [&] {
            stuck = true;
            manager.reject();
        });
        const int result = manager.exec();
        QVERIFY2(!stuck, "the manager stayed open after the database error");
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!manager.isVisible());
        // Polls for up to 5000 ms for exactly one warning whose text names the question table, as
        // the engine's message would.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.entries.size(), 1, 5000);
        QVERIFY2(dialogs.entries[0].text.contains(QStringLiteral("question")),
                 qPrintable(dialogs.entries[0].text));
        QCOMPARE(dialogs.entries[0].icon, ScriptedDialogs::Icon::Warning);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Renaming the table back restores the bank; in both cases two rows return, because the
        // failed removal left the ticked question still marked.
        connection.execute(QStringLiteral("alter table question_gone rename to question"));
        connection.close();
        dialogs.clear();
        manager.show();
        QCOMPARE(manager.list()->topLevelItemCount(), 2);  // nothing was taken out
        QVERIFY(dialogs.entries.isEmpty());
        manager.accept();
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, feeding each
// _data slot's rows to the test with the same name.
QTEST_MAIN(TestWrongBankManager)
#include "test_wrong_bank_manager.moc"
