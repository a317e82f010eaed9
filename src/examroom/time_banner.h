#pragma once

#include <QLabel>

class QTimer;

namespace quorvex::examroom {

// A strip over the top of the question that tells the time left for a few seconds. It takes no keys and
// no clicks: the candidate goes on answering under it.
class TimeBanner : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kShowMs = 8000;
    static constexpr int kHeight = 40;

    explicit TimeBanner(QWidget* parent);

    // Shows `text` across the top of `area` (a sibling of the banner) for kShowMs.
    void announce(const QString& text, const QWidget& area);
    // Follows `area` after the room changes its size.
    void placeOver(const QWidget& area);

  private:
    QTimer* hideTimer_;
};

}  // namespace quorvex::examroom
