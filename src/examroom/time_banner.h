#pragma once

#include <QLabel>

class QTimer;

namespace quorvex::examroom {

// A strip that tells the time left for a few seconds, laid over the room's site information so that it
// hides nothing of the question. It takes no keys and no clicks: the candidate goes on answering.
class TimeBanner : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kShowMs = 8000;

    explicit TimeBanner(QWidget* parent);

    // Shows `text` over `area` (a sibling of the banner) for kShowMs.
    void announce(const QString& text, const QWidget& area);
    // Follows `area` after the room changes its size.
    void placeOver(const QWidget& area);

  private:
    QTimer* hideTimer_;
};

}  // namespace quorvex::examroom
