#pragma once

#include <QWidget>

#include "examroom/calculator_engine.h"

class QLabel;

namespace quorvex::examroom {

// The exam room's calculator: a small window above the room with the keys of a pocket calculator,
// worked by mouse or keyboard. The display shows the calculation above the number.
class CalculatorWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CalculatorWindow(QWidget* parent = nullptr);

    QString displayText() const;
    QString expressionText() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void press(QChar key);
    void refresh();

    CalculatorEngine engine_;
    QLabel* expression_ = nullptr;
    QLabel* display_ = nullptr;
};

}  // namespace quorvex::examroom
