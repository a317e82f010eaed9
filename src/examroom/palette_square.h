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

    // Marked for review: a sign in the top right corner, drawn over every colour.
    void setMarked(bool marked);
    bool isMarked() const { return marked_; }

    // Locked (案例分析按真实考试规则): a padlock at the left edge, drawn over every colour, the caption
    // moved right of it. A square that may be locked is made kLockRoom wider for it.
    static constexpr int kLockRoom = 8;
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }

    static QColor colourOf(ButtonColour colour);
    // The width a square in `font` needs to show `caption` whole: the text, a little space on each side
    // and the frame.
    static int widthFor(const QString& caption, const QFont& font);

  Q_SIGNALS:
    void clicked(const QString& caption);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kFrameWidth = 2;
    static constexpr int kSidePadding = 2;
    static constexpr int kMarkSize = 9;
    ButtonColour colour_ = ButtonColour::Face;
    bool marked_ = false;
    bool locked_ = false;
};

}  // namespace quorvex::examroom
