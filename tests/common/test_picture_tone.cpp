// Pictures toned for a dark window: light faces dark, dark ink light, colours and transparency kept.
#include <QtTest>

#include "common/picture_tone.h"

using quorvex::nightToned;

// Checks nightToned on small solid images, reading pixels back and comparing lightness, hue and
// alpha within ranges rather than exact values.
class TestPictureTone : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each row gives a day colour and the range on Qt's 0 to 255 lightness scale that its toned
    // colour must fall in, so white must come out between 25 and 40.
    void turnsLightnessOver_data() {
        QTest::addColumn<QColor>("day");
        QTest::addColumn<int>("minLightness");  // of 255
        QTest::addColumn<int>("maxLightness");
        QTest::newRow("white face") << QColor(Qt::white) << 25 << 40;
        QTest::newRow("the bar's light grey-blue") << QColor(0xee, 0xf3, 0xf5) << 25 << 50;
        QTest::newRow("black ink") << QColor(Qt::black) << 220 << 235;
        QTest::newRow("the labels' dark slate") << QColor(0x2f, 0x4a, 0x55) << 150 << 200;
    }

    void turnsLightnessOver() {
        QFETCH(QColor, day);
        QFETCH(int, minLightness);
        QFETCH(int, maxLightness);
        // Every pixel shares one colour, so reading (1, 1) checks the whole image; RGB32 keeps
        // alpha out of this test.
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(day);
        const QColor night = nightToned(picture).pixelColor(1, 1);
        // The message prints the lightness found, so a failing row shows how far off it was.
        QVERIFY2(night.lightness() >= minLightness && night.lightness() <= maxLightness,
                 qPrintable(QString::number(night.lightness())));
    }

    // Hue may move by at most 2 degrees while the blue gets lighter. The half-transparent red must
    // keep alpha 128 exactly and stay redder than green.
    void keepsHueAndAlpha() {
        QImage picture(2, 1, QImage::Format_ARGB32);
        picture.setPixelColor(0, 0, QColor(0x2f, 0x66, 0x90));  // the checked mode's blue
        picture.setPixelColor(1, 0, QColor(200, 30, 30, 128));  // half-transparent red
        const QImage toned = nightToned(picture);
        QCOMPARE(toned.size(), picture.size());
        QVERIFY(qAbs(toned.pixelColor(0, 0).hslHue() - QColor(0x2f, 0x66, 0x90).hslHue()) <= 2);
        QVERIFY(toned.pixelColor(0, 0).lightness() > QColor(0x2f, 0x66, 0x90).lightness());
        QCOMPARE(toned.pixelColor(1, 0).alpha(), 128);
        QVERIFY(toned.pixelColor(1, 0).red() > toned.pixelColor(1, 0).green());
    }

    // With nothing to tone, the result must still be a null image.
    void nullStaysNull() { QVERIFY(nightToned(QImage()).isNull()); }
};

// A GUI-less main is enough, since the toning works on QImage alone.
QTEST_GUILESS_MAIN(TestPictureTone)
#include "test_picture_tone.moc"
