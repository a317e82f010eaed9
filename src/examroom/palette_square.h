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

  Q_SIGNALS:
    void clicked(const QString& caption);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ButtonColour colour_ = ButtonColour::Face;
};

}  // namespace quorvex::examroom
