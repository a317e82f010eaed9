#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QVector>

#include "examroom/screen_centring.h"

class QLabel;

namespace quorvex::examroom {

// What the sign-in and candidate screens share: a borderless, maximized window with the hall's
// background picture stretched over it, pictures from tp/, and controls placed around the middle of
// the screen on every showing.
class ExamHallScreen : public QDialog {
    Q_OBJECT
  public:
    // Moves each placed control to its left edge for a screen `screenWidth` pixels wide.
    void placeControls(int screenWidth);

    // Result of the modal call when an exam was held: the screens before it close as well.
    static constexpr int kExamHeld = 2;

  protected:
    ExamHallScreen(const QString& programFolder, QWidget* parent);

    // The left edges of this screen's controls for a screen `screenWidth` pixels wide.
    virtual QVector<ControlLeft> controlLefts(int screenWidth) const = 0;

    QString pictureFolder() const { return pictureFolder_; }
    // A picture of tp/ as a label at (x, y) of the design (x is set by the centring); without the
    // picture, a plain pale face of `fallbackSize` stands in.
    QLabel* addPicture(const QString& objectName, const QString& fileName, int y, QSize fallbackSize);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString pictureFolder_;
    QImage background_;
};

}  // namespace quorvex::examroom
