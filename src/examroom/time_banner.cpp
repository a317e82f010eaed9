/*
 * A label laid over another widget's geometry that hides itself once a single-shot timer runs out.
 * Each announce resets the text and position and restarts the countdown.
 */
#include "examroom/time_banner.h"

#include <QTimer>

namespace quorvex::examroom {

TimeBanner::TimeBanner(QWidget* parent) : QLabel(parent), hideTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("timeBanner"));
    // Mouse events pass through to the widgets beneath, and with no focus the banner never takes
    // keys from the answer controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(
        QStringLiteral("QLabel { background: #fff4d6; color: #8a2a00; border: 2px solid "
                       "#e0a030; font-size: 20px; font-weight: bold; }"));
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kShowMs);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TimeBanner::placeOver(const QWidget& area) {
    // area.geometry() is in the parent's coordinates, so the banner lines up only when area is a
    // sibling.
    setGeometry(area.geometry());
}

void TimeBanner::announce(const QString& text, const QWidget& area) {
    setText(text);
    placeOver(area);
    show();
    raise();
    // Starting a timer that is already running restarts it, so each new announcement gets the full
    // kShowMs.
    hideTimer_->start();
}

}  // namespace quorvex::examroom
