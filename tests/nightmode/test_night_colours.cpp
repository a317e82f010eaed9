// Night mode without a window: every colour pair that carries text keeps its contrast (body text 7:1,
// the red and blue marks 4.5:1), the windows' palette keeps it too, the page's style sheet names only
// colours that exist, and the setting is read item by item, a damaged value reading as off.

#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "nightmode/contrast.h"
#include "nightmode/night_colours.h"
#include "nightmode/night_page_style.h"
#include "nightmode/night_setting.h"
#include "windowlayout/remembered_layout.h"

using namespace quorvex::nightmode;

class TestNightColours : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Known ratios: black on white is 21, a colour on itself 1; #777 on white just misses 4.5 and #595959
    // just reaches 7.
    void contrastRatioOfKnownPairs_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#595959 on white") << QColor(0x59, 0x59, 0x59) << QColor(Qt::white) << 7.0;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("pure blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
        QTest::newRow("a dark channel on the straight part")
            << QColor(0x0a, 0x0a, 0x0a) << QColor(Qt::black) << 1.06;
    }
    void contrastRatioOfKnownPairs() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        const double measured = contrastRatio(first, second);
        QVERIFY2(qAbs(measured - ratio) < 0.01, qPrintable(QString::number(measured)));
    }

    void everyPairKeepsItsContrast_data() {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");
        for (const ContrastPair& pair : contrastPairs(nightColours())) {
            QTest::newRow(pair.what) << pair.foreground << pair.background << pair.minimum;
        }
    }
    void everyPairKeepsItsContrast() {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        const double ratio = contrastRatio(foreground, background);
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3 < %4")
                                                  .arg(foreground.name(), background.name())
                                                  .arg(ratio, 0, 'f', 2)
                                                  .arg(minimum)));
    }

    // What the windows are painted with, role by role: the palette is built from the colours above, and a
    // role taken from the wrong colour shows here.
    void thePaletteKeepsBodyContrast_data() {
        QTest::addColumn<int>("foreground");
        QTest::addColumn<int>("background");
        QTest::newRow("window text") << int(QPalette::WindowText) << int(QPalette::Window);
        QTest::newRow("text in fields") << int(QPalette::Text) << int(QPalette::Base);
        QTest::newRow("text on alternate rows") << int(QPalette::Text) << int(QPalette::AlternateBase);
        QTest::newRow("button text") << int(QPalette::ButtonText) << int(QPalette::Button);
        QTest::newRow("selected text") << int(QPalette::HighlightedText) << int(QPalette::Highlight);
        QTest::newRow("tool tips") << int(QPalette::ToolTipText) << int(QPalette::ToolTipBase);
    }
    void thePaletteKeepsBodyContrast() {
        QFETCH(int, foreground);
        QFETCH(int, background);
        const QPalette palette = nightPalette(nightColours());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const double ratio = contrastRatio(palette.color(group, QPalette::ColorRole(foreground)),
                                               palette.color(group, QPalette::ColorRole(background)));
            QVERIFY2(ratio >= kBodyTextContrast, qPrintable(QString::number(ratio)));
        }
        QVERIFY(isDarkPalette(palette));
        QVERIFY(!isDarkPalette(QPalette(QColor(0xf0, 0xf0, 0xf0))));
    }

    // The style sheets name colours by name; a name that is no colour would come out as magenta.
    void theStyleSheetsNameOnlyKnownColours() {
        for (const QString& sheet :
             {nightPageStyleSheet(nightColours()), nightChromeStyleSheet(nightColours())}) {
            QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("\\{[a-zA-Z]+\\}"))));
            QVERIFY(!sheet.contains(QStringLiteral("#ff00ff")));
        }
        const QString page = nightPageStyleSheet(nightColours());
        // The wrong stems' red, set on the element, is taken over; the pictures keep their colours.
        QVERIFY(page.contains(QStringLiteral("[style*=\"color: red\"]")));
        QVERIFY(!page.contains(QStringLiteral("invert")));
    }

    void readsTheSettingItemByItem_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("on");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("on") << QByteArray("[page]\nnightMode=true\n") << true;
        QTest::newRow("on, with spaces") << QByteArray("[page]\nnightMode= true \n") << true;
        QTest::newRow("off") << QByteArray("[page]\nnightMode=false\n") << false;
        QTest::newRow("a number") << QByteArray("[page]\nnightMode=1000\n") << false;
        QTest::newRow("a word") << QByteArray("[page]\nnightMode=yes\n") << false;
        QTest::newRow("beside damaged items")
            << QByteArray("[window]\ngeometry=\"-90000,5,x,7\"\n[page]\ntextPixels=1000\nnightMode=true\n")
            << true;
        QTest::newRow("bytes that are no text")
            << QByteArray("[page]\nnightMode=\x00\xff\xfe\n", 22) << false;
        QTest::newRow("in another group") << QByteArray("[window]\nnightMode=true\n") << false;
    }
    void readsTheSettingItemByItem() {
        QFETCH(QByteArray, file);
        QFETCH(bool, on);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window.ini"));
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QCOMPARE(readNightMode(path), on);
    }

    // The setting and the window's layout share the file: writing either keeps the other.
    void theSettingAndTheLayoutKeepEachOther() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window.ini"));
        QVERIFY(writeNightMode(path, true));
        quorvex::windowlayout::RememberedLayout layout;
        layout.textSizeStep = 4;
        layout.textPixels = 18;
        QVERIFY(quorvex::windowlayout::writeRememberedLayout(path, layout));
        QVERIFY(readNightMode(path));
        QVERIFY(writeNightMode(path, false));
        QVERIFY(!readNightMode(path));
        QCOMPARE(quorvex::windowlayout::readRememberedLayout(path).textPixels, std::optional<int>(18));
        QVERIFY(writeNightMode(path, true));
        QVERIFY(readNightMode(path));
    }
};

QTEST_MAIN(TestNightColours)
#include "test_night_colours.moc"
