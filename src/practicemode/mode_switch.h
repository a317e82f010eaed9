#pragma once

#include <QWidget>

#include "practicemode/practice_mode.h"

class QButtonGroup;

namespace quorvex::practicemode {

// The segmented control above the chapter page: 练习 | 即时判题 | 背题, one of them chosen. Object names:
// "practiceModeSwitch", and its buttons "practiceModeButton", "judgeModeButton", "reciteModeButton".
class ModeSwitch : public QWidget {
    Q_OBJECT
  public:
    explicit ModeSwitch(QWidget* parent = nullptr);

    // Shows the mode as chosen, without telling anyone.
    void showMode(PracticeMode mode);
    PracticeMode shownMode() const;

  Q_SIGNALS:
    // The user chose a mode other than the one shown.
    void modeChosen(PracticeMode mode);

  private:
    QButtonGroup* buttons_;
    PracticeMode shown_ = PracticeMode::Practice;
};

}  // namespace quorvex::practicemode
