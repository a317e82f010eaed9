// The window's settings file read item by item: a damaged item falls back alone; a window is placed only
// where it can be grabbed.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "windowlayout/remembered_layout.h"

using quorvex::windowlayout::RememberedLayout;

namespace {

// An absent value prints as "-", so the summary shows which items were dropped.
QString optionalText(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

QString optionalText(const std::optional<QRect>& value) {
    return value ? QStringLiteral("%1,%2 %3x%4")
                       .arg(value->x())
                       .arg(value->y())
                       .arg(value->width())
                       .arg(value->height())
                 : QStringLiteral("-");
}

// geometry | maximized | pane | step | pixels
QString summary(const RememberedLayout& layout) {
    // maximized is a plain bool, so a value that cannot be read shows as "normal".
    return QStringList{optionalText(layout.normalGeometry),
                       layout.maximized ? QStringLiteral("max") : QStringLiteral("normal"),
                       optionalText(layout.paneWidth), optionalText(layout.textSizeStep),
                       optionalText(layout.textPixels)}
        .join(QStringLiteral(" | "));
}

}  // namespace

class TestRememberedLayout : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each row pairs a file with the summary expected from it; a bad item must drop only itself,
    // not the items around it.
    void readsEachItemOnItsOwn_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("read");
        QTest::newRow("all good") << QByteArray(
                                         "[window]\ngeometry=\"10,20,1100,760\"\nmaximized=true\n"
                                         "paneWidth=300\n[page]\ntextSizeStep=4\ntextPixels=18\n")
                                  << "10,20 1100x760 | max | 300 | 4 | 18";
        QTest::newRow("no file") << QByteArray() << "- | normal | - | - | -";
        // 1000 is out of range for both text items, which are dropped while paneWidth is kept.
        QTest::newRow("a text size of 1000")
            << QByteArray("[window]\npaneWidth=300\n[page]\ntextSizeStep=1000\ntextPixels=1000\n")
            << "- | normal | 300 | - | -";
        // Only textSizeStep parses; "yes" does not count as true for maximized.
        QTest::newRow("words for numbers")
            << QByteArray(
                   "[window]\ngeometry=\"a,b,c,d\"\nmaximized=yes\npaneWidth=wide\n[page]\n"
                   "textSizeStep=3\ntextPixels=big\n")
            << "- | normal | - | 3 | -";
        QTest::newRow("geometry of three numbers")
            << QByteArray("[window]\ngeometry=\"10,20,1100\"\n") << "- | normal | - | - | -";
        // A zero width makes the whole geometry absent.
        QTest::newRow("geometry without size")
            << QByteArray("[window]\ngeometry=\"10,20,0,700\"\n") << "- | normal | - | - | -";
        QTest::newRow("geometry beyond any screen")
            << QByteArray("[window]\ngeometry=\"10,20,99999,700\"\n") << "- | normal | - | - | -";
        // A pane width of 5 and a step of -1 are dropped, while textPixels 12 is still read.
        QTest::newRow("pane too narrow and step below 0")
            << QByteArray("[window]\npaneWidth=5\n[page]\ntextSizeStep=-1\ntextPixels=12\n")
            << "- | normal | - | - | 12";
        // The length is given explicitly because the data begins with a zero byte, which would
        // otherwise end the literal.
        QTest::newRow("bytes that are no settings file")
            << QByteArray("\x00\xff\xfe[[[=\n\x01geometry", 17) << "- | normal | - | - | -";
    }
    void readsEachItemOnItsOwn() {
        QFETCH(QByteArray, file);
        QFETCH(QString, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window.ini"));
        // An empty row writes no file, which is how the "no file" row tests a missing path.
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QCOMPARE(summary(quorvex::windowlayout::readRememberedLayout(path)), read);
    }

    void readsBackWhatItWrote() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window.ini"));
        RememberedLayout layout;
        // A negative x is written and read back unchanged, because reading does not check the
        // screens.
        layout.normalGeometry = QRect(-5, 40, 900, 600);
        layout.paneWidth = 411;
        layout.textSizeStep = 0;
        layout.textPixels = 13;
        QVERIFY(quorvex::windowlayout::writeRememberedLayout(path, layout));
        QCOMPARE(summary(quorvex::windowlayout::readRememberedLayout(path)), summary(layout));
        // A later write without an item drops the old value of it.
        layout.textSizeStep.reset();
        // The second round trip also checks that a maximized flag set to true is read back.
        layout.maximized = true;
        QVERIFY(quorvex::windowlayout::writeRememberedLayout(path, layout));
        QCOMPARE(summary(quorvex::windowlayout::readRememberedLayout(path)), summary(layout));
    }

    // The two screens together span x from 0 to 3200; each row gives a stored rectangle and the
    // placed result, "-" meaning not placed.
    void placesTheWindowWhereItCanBeGrabbed_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QString>("placed");
        // Two screens side by side: 1280x900 and 1920x1080 to its right.
        QTest::newRow("on the first screen") << QRect(100, 50, 1000, 700) << "100,50 1000x700";
        QTest::newRow("on the second screen") << QRect(1500, 100, 1200, 800) << "1500,100 1200x800";
        // 1400x1000 exceeds the 1280x900 screen, so it is shrunk to that size at the screen's
        // origin.
        QTest::newRow("larger than its screen: shrunk and kept inside")
            << QRect(0, 0, 1400, 1000) << "0,0 1280x900";
        // The right edge at 4000 lies 800 past 3200, so x moves from 3000 to 2200.
        QTest::newRow("hanging off the right: moved in")
            << QRect(3000, 100, 1000, 700) << "2200,100 1000x700";
        // x 5000 lies beyond both screens.
        QTest::newRow("on a screen since unplugged") << QRect(5000, 100, 1000, 700) << "-";
        QTest::newRow("title bar above every screen") << QRect(100, -400, 1000, 700) << "-";
        // Only 50 pixels of width remain on screen at x -950, too little to grab.
        QTest::newRow("only a sliver of the title on screen") << QRect(-950, 50, 1000, 700) << "-";
        // 400x300 is below the 860x520 minimum passed to placeOnScreens.
        QTest::newRow("smaller than the window may be") << QRect(100, 50, 400, 300) << "-";
    }
    void placesTheWindowWhereItCanBeGrabbed() {
        QFETCH(QRect, stored);
        QFETCH(QString, placed);
        const QList<QRect> screens{QRect(0, 0, 1280, 900), QRect(1280, 0, 1920, 1080)};
        QCOMPARE(optionalText(quorvex::windowlayout::placeOnScreens(stored, screens, QSize(860, 520))),
                 placed);
    }
};

QTEST_MAIN(TestRememberedLayout)
#include "test_remembered_layout.moc"
