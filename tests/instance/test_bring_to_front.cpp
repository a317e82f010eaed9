// What a later start does to the running program's window: visible, not minimized, active, and a modal
// dialog over it active in its place.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <optional>

#include "instance/second_start.h"

// Registers the flags type so the data table can carry window states through addColumn and QFETCH.
Q_DECLARE_METATYPE(Qt::WindowStates)

class TestBringToFront : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void bringToFront_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("modal");
        QTest::newRow("behind another window") << Qt::WindowStates() << false << false;
        QTest::newRow("minimized") << Qt::WindowStates(Qt::WindowMinimized) << false << false;
        QTest::newRow("minimized when maximized")
            << Qt::WindowStates(Qt::WindowMaximized | Qt::WindowMinimized) << false << false;
        QTest::newRow("hidden") << Qt::WindowStates() << true << false;
        // This row also minimizes the window, so the dialog's owner must be restored before the
        // dialog can come up active.
        QTest::newRow("under a modal dialog") << Qt::WindowStates(Qt::WindowMinimized) << false << true;
    }
    void bringToFront() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(bool, hidden);
        QFETCH(bool, modal);
        QWidget window;
        window.resize(400, 300);
        window.show();
        std::optional<QDialog> dialog;
        if (modal) {
            dialog.emplace(&window);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->show();
        }
        // The state is set after show(), so the platform has a real window to minimize or
        // maximize.
        window.setWindowState(before);
        if (hidden) {
            window.hide();
        }
        // Another window takes the focus first; otherwise the active-window check after
        // bringToFront() would pass without any change.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &other, 5000);

        quorvex::instance::bringToFront(window);

        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        // Restoring must keep an earlier maximize: the "minimized when maximized" row expects
        // isMaximized() to be true afterwards.
        QCOMPARE(window.isMaximized(), before.testFlag(Qt::WindowMaximized));
        QWidget* const expected = modal ? static_cast<QWidget*>(&dialog.value()) : &window;
        // Activation is asynchronous, so the check retries for up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), expected, 5000);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestBringToFront)
#include "test_bring_to_front.moc"
