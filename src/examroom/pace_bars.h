#pragma once

#include <QWidget>

#include "examroom/exam_time_warnings.h"

class QLabel;
class QProgressBar;

namespace quorvex::examroom {

// Two short bars side by side: the share of the time used and the share of the paper answered. When the
// answering lags, the second bar turns orange.
class PaceBars : public QWidget {
    Q_OBJECT
  public:
    explicit PaceBars(QWidget* parent);

    void setPace(int minutesUsed, int examMinutes, int answered, int paperSize);
    const Pace& pace() const { return pace_; }

  private:
    Pace pace_;
    QProgressBar* time_;
    QProgressBar* answered_;
    QLabel* timeText_;
    QLabel* answeredText_;
};

}  // namespace quorvex::examroom
