/*
 * Base of the full-screen hall windows. The constructor fixes the tp/ folder and loads the
 * background through PictureCache. Subclasses add pictures with addPicture and name their
 * controls; each picture starts at x 0. On every show, showEvent finds the screen width and hands
 * it to placeControls, which asks the subclass's controlLefts for left edges and moves each named
 * child across, keeping its y. paintEvent stretches the background over the window, or fills it
 * with the hall colour when the picture did not load.
 */
#include "examroom/exam_hall_screen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "common/picture_button.h"

namespace quorvex::examroom {

namespace {

const QString kBackgroundFile = QStringLiteral("kc-bj.jpg");
// The hall's colour where its picture is missing.
const QColor kHallColour(0x17, 0x5f, 0x96);

}  // namespace

// background_ is built from pictureFolder_, so this relies on pictureFolder_ being declared before
// background_ in the class.
ExamHallScreen::ExamHallScreen(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      pictureFolder_(programFolder + QStringLiteral("tp/")),
      background_(PictureCache::instance().picture(pictureFolder_ + kBackgroundFile)) {
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    QFont screenFont = font();
    screenFont.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    setFont(screenFont);
}

QLabel* ExamHallScreen::addPicture(const QString& objectName, const QString& fileName, int y,
                                   QSize fallbackSize) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    const QImage picture = PictureCache::instance().picture(pictureFolder_ + fileName);
    // A missing or unreadable file gives a null image: the label becomes a rounded, nearly opaque
    // white face of the fallback size, so the layout keeps its place.
    if (picture.isNull()) {
        label->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 220); border-radius: 10px;"));
        label->setFixedSize(fallbackSize);
    } else {
        label->setPixmap(QPixmap::fromImage(picture));
        label->setFixedSize(picture.size());
    }
    // x is 0 for now; placeControls moves the label sideways on each show, using its object name.
    label->move(0, y);
    return label;
}

void ExamHallScreen::placeControls(int screenWidth) {
    for (const ControlLeft& control : controlLefts(screenWidth)) {
        // findChild searches all descendants by object name; a name with no matching child is
        // skipped silently, and y is never changed.
        if (QWidget* widget = findChild<QWidget*>(control.objectName)) {
            widget->move(control.left, widget->y());
        }
    }
}

void ExamHallScreen::showEvent(QShowEvent* event) {
    // The window is maximized: the screen it is on decides the middle.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    placeControls(screen != nullptr ? screen->geometry().width() : width());
    QDialog::showEvent(event);
}

void ExamHallScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), kHallColour);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is drawn into the whole rect, so it is stretched to the window's size
        // without keeping its aspect ratio.
        painter.drawImage(rect(), background_);
    }
}

}  // namespace quorvex::examroom
