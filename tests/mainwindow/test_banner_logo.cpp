// The banner's logo at widths around its picture's: the whole picture when it fits, else the emblem
// alone, never a name cut in the middle.
#include <QApplication>
#include <QtTest>

#include "mainwindow/banner_logo.h"

using quorvex::mainwindow::BannerLogo;

namespace {

// A picture of the logo's size, every pixel opaque: what is painted shows where the widget drew.
QImage opaquePicture() {
    QImage picture(206, 56, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    return picture;
}

// The columns the widget painted anything in, as [first, last] of the middle row; {-1, -1} for none.
QPair<int, int> paintedColumns(BannerLogo& logo) {
    QImage canvas(logo.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    logo.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    int first = -1;
    int last = -1;
    const int row = canvas.height() / 2;
    for (int x = 0; x < canvas.width(); ++x) {
        if (qAlpha(canvas.pixel(x, row)) != 0) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

}  // namespace

class TestBannerLogo : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void showsWholeLogoOrEmblem_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("wider than the picture") << 320 << true << 205;
        QTest::newRow("exactly the picture") << 206 << true << 205;
        QTest::newRow("one column short") << 205 << false << BannerLogo::kEmblemWidth - 1;
        QTest::newRow("the default window's room") << 120 << false << BannerLogo::kEmblemWidth - 1;
        QTest::newRow("the emblem only") << BannerLogo::kEmblemWidth << false << BannerLogo::kEmblemWidth - 1;
    }

    void showsWholeLogoOrEmblem() {
        QFETCH(int, width);
        QFETCH(bool, whole);
        QFETCH(int, lastColumn);
        BannerLogo logo(opaquePicture());
        logo.resize(width, 56);
        QCOMPARE(logo.showsWholeLogo(), whole);
        QCOMPARE(paintedColumns(logo), qMakePair(0, lastColumn));
        // Whatever is shown, the tool tip has the whole text.
        QCOMPARE(logo.toolTip(), QStringLiteral("Quorvex 卫生专业技术资格考试 · 中级"));
    }

    void layoutMayShrinkItToTheEmblem() {
        BannerLogo logo(opaquePicture());
        QCOMPARE(logo.sizeHint(), QSize(206, 56));
        QCOMPARE(logo.minimumSizeHint(), QSize(BannerLogo::kEmblemWidth, 56));
    }
};

QTEST_MAIN(TestBannerLogo)
#include "test_banner_logo.moc"
