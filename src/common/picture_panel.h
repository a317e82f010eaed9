#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace quorvex {

// A panel that stretches a background picture (from the program's tp/ folder, through the picture
// cache) over itself; without the picture it paints as a plain widget.
class PicturePanel : public QWidget {
  public:
    PicturePanel(const QString& picturePath, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

}  // namespace quorvex
