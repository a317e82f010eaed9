#pragma once

#include <QImage>
#include <QWidget>

namespace quorvex::mainwindow {

// The logo at the left of the toolbar's banner: the emblem followed by the name and the subtitle. Where the
// buttons leave it less than its width (the window's default width does), it shows the emblem alone rather
// than a name cut in the middle; the tool tip always has the whole text.
class BannerLogo : public QWidget {
    Q_OBJECT

  public:
    // The artwork draws the emblem in the picture's first kEmblemWidth columns, the text after them.
    static constexpr int kEmblemWidth = 60;

    explicit BannerLogo(const QImage& picture, QWidget* parent = nullptr);

    // Whether the whole picture is shown at the current width (else the emblem alone).
    bool showsWholeLogo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

}  // namespace quorvex::mainwindow
