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

    // Stretches the picture toned for a dark window (nightToned) while on.
    void setNightTone(bool on);
    bool hasNightTone() const { return nightTone_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QImage nightPicture_;
    bool nightTone_ = false;
};

}  // namespace quorvex
