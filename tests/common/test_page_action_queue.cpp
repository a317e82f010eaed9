#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "common/page_action_queue.h"

using quorvex::PageActionQueue;
using Kind = PageActionQueue::Kind;

namespace {

// A wait like the page's: a local event loop for a few milliseconds.
void waitInside(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

class TestPageActionQueue : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Input arriving while an action waits runs after it, in order; a page request right behind another
    // page request replaces it, one with something between stays.
    void inputDuringAWaitWaitsItsTurn_data() {
        QTest::addColumn<QString>("arrivals");  // what arrives while "first" waits: p = page request
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("one of each") << "p1 o2" << QStringList{"first", "p1", "o2"};
        QTest::newRow("later page request replaces the one before it")
            << "p1 p2 p3" << QStringList{"first", "p3"};
        QTest::newRow("a page request behind another action stays")
            << "p1 o2 p3" << QStringList{"first", "p1", "o2", "p3"};
        QTest::newRow("page request after a hand-in") << "o1 p2 p3" << QStringList{"first", "o1", "p3"};
    }
    void inputDuringAWaitWaitsItsTurn() {
        QFETCH(QString, arrivals);
        QFETCH(QStringList, ran);
        PageActionQueue queue;
        QStringList log;
        QTimer::singleShot(0, this, [&] {
            for (const QString& arrival : arrivals.split(u' ')) {
                const Kind kind = arrival.startsWith(u'p') ? Kind::PageRequest : Kind::Other;
                QVERIFY(!queue.submit([&log, arrival] { log << arrival; }, kind));
            }
        });
        QVERIFY(queue.submit([&] {
            log << QStringLiteral("first");
            waitInside(30);
        }));
        QCOMPARE(log, QStringList{"first"});
        QVERIFY(queue.isBusy() || queue.pendingCount() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(log, ran, 2000);
        QVERIFY(!queue.isBusy());
        QCOMPARE(queue.pendingCount(), 0);
    }

    // What the running action asks for from its own code runs inside it, at once.
    void anActionMayRunAnotherInside() {
        PageActionQueue queue;
        QStringList log;
        queue.submit([&] {
            waitInside(5);
            queue.submit([&] { log << QStringLiteral("inner"); }, Kind::PageRequest);
            log << QStringLiteral("outer");
        });
        QCOMPARE(log, (QStringList{"inner", "outer"}));
    }

    // A posted action runs from the event loop, not inside the caller, and keeps its place before input
    // that follows it; posted while an action waits, it runs after that action.
    void postedActionsKeepTheirPlace() {
        PageActionQueue queue;
        QStringList log;
        queue.post([&] { log << QStringLiteral("letter"); });
        QVERIFY(log.isEmpty());
        QVERIFY(!queue.submit([&] { log << QStringLiteral("enter"); }));
        QTRY_COMPARE_WITH_TIMEOUT(log, (QStringList{"letter", "enter"}), 2000);

        QTimer::singleShot(0, this, [&] { queue.post([&] { log << QStringLiteral("posted"); }); });
        queue.submit([&] {
            waitInside(20);
            log << QStringLiteral("waited");
        });
        QTRY_COMPARE_WITH_TIMEOUT(log, (QStringList{"letter", "enter", "waited", "posted"}), 2000);
    }

    // A suspended action holds the queue until it resumes; a throwing one does not stall it.
    void suspendAndErrors() {
        PageActionQueue queue;
        QStringList log;
        queue.submit([&] { queue.suspend(); });
        QVERIFY(queue.isBusy());
        QVERIFY(!queue.submit([&] { log << QStringLiteral("after"); }));
        QTest::qWait(20);
        QVERIFY(log.isEmpty());
        queue.resume();
        QTRY_COMPARE_WITH_TIMEOUT(log, QStringList{"after"}, 2000);

        queue.submit([] { throw std::runtime_error("broken"); });
        QVERIFY(!queue.isBusy());
        QVERIFY(queue.submit([&] { log << QStringLiteral("next"); }));
        QCOMPARE(log, (QStringList{"after", "next"}));
    }
};

QTEST_MAIN(TestPageActionQueue)
#include "test_page_action_queue.moc"
