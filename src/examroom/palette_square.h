#pragma once

#include <QColor>
#include <QLabel>

#include "examroom/paper_grading.h"

namespace quorvex::examroom {

// One numbered button of the palette: a small framed panel that reports clicks and shows its colour.
class PaletteSquare : public QLabel {
    Q_OBJECT
  public:
    PaletteSquare(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void setColour(ButtonColour colour);
    ButtonColour colour() const { return colour_; }
    // The background actually shown.
    QColor background() const;

    static QColor colourOf(ButtonColour colour);
    // The width a square in `font` needs to show `caption` whole: the text, a little space on each side
    // and the frame.
    static int widthFor(const QString& caption, const QFont& font);

  Q_SIGNALS:
    void clicked(const QString& caption);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    static constexpr int kFrameWidth = 2;
    static constexpr int kSidePadding = 2;
    ButtonColour colour_ = ButtonColour::Face;
};

}  // namespace quorvex::examroom
