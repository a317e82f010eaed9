#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace quorvex {
class PictureButton;
}

namespace quorvex::mainwindow {

// The title bar of the frameless main window: its background picture, the title label and the
// minimize, maximize, restore and close pictures. Dragging the bar's surface moves the window through
// the window system; a double click maximizes or restores. The move starts only once the pointer has
// moved past the drag distance: a window manager that took the pointer at the press would never let the
// second click of a double click reach the bar.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    // `pictureFolder` is the program's tp/ folder.
    explicit TitleBar(const QString& pictureFolder, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }
    PictureButton* minimizeButton() const { return minimizeButton_; }
    PictureButton* maximizeButton() const { return maximizeButton_; }
    PictureButton* windowRestoreButton() const { return restoreButton_; }
    PictureButton* closeButton() const { return closeButton_; }

  Q_SIGNALS:
    void doubleClicked();
    // The bar has asked the window system to move the window (the pointer moved past the drag distance
    // with the button held).
    void systemMoveRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QImage background_;
    QPoint pressPosition_;
    bool pressed_ = false;
    QLabel* titleLabel_;
    PictureButton* minimizeButton_;
    PictureButton* maximizeButton_;
    PictureButton* restoreButton_;
    PictureButton* closeButton_;
};

}  // namespace quorvex::mainwindow
