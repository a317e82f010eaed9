#pragma once

#include <QFrame>

#include "examroom/hand_in_summary.h"

class QLabel;
class QPushButton;

namespace quorvex::examroom {

// The summary 交 卷 shows in the room before the paper is handed in: the counts and four buttons. The
// room decides what each button does; "返回答题" has the focus, so Enter never hands in by accident.
class HandInSummaryPanel : public QFrame {
    Q_OBJECT
  public:
    explicit HandInSummaryPanel(QWidget* parent);

    // Shows the summary centred over `area` (a sibling of the panel).
    void present(const HandInSummary& summary, const QWidget& area);
    void placeOver(const QWidget& area);
    const HandInSummary& summary() const { return summary_; }

  Q_SIGNALS:
    void firstUnansweredChosen(const QString& tid);
    void firstMarkedChosen(const QString& tid);
    void backChosen();
    void handInChosen();

  private:
    HandInSummary summary_;
    QLabel* counts_;
    QLabel* question_;
    QPushButton* firstUnanswered_;
    QPushButton* firstMarked_;
    QPushButton* back_;
    QPushButton* handIn_;
};

}  // namespace quorvex::examroom
