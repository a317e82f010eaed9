/*
 * Tests PictureButton against one-colour image files written to a temporary folder, so that
 * reading the centre pixel of a grab shows which of the three pictures is painted. Each test
 * builds a button from a folder and three file names, then drives it with synthetic enter and
 * leave events, QTest mouse presses and hide/show. The data-driven test pairs a step list with the
 * expected state and colour, including rows where a missing hover or pressed file falls back to
 * the idle picture. Other tests check sizing from the idle picture, the label fallback when files
 * are missing, and PictureCache's count of disk reads.
 */
#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/picture_button.h"

using quorvex::PictureButton;
using quorvex::PictureCache;
using State = PictureButton::State;

// Registers State with the meta-type system so it can be a QTest column type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(PictureButton::State)

namespace {

// The three colours differ by at least 100 in some channel from each other, far beyond near()'s
// tolerance of 8, so even a JPEG-shifted pressed picture cannot be taken for another.
const QColor kIdle(200, 40, 40);
const QColor kHover(40, 170, 60);
const QColor kPressed(40, 70, 200);
// takesTheSizeOfItsIdlePicture expects the button's sizeHint and shown size to equal exactly this
// size.
const QSize kPictureSize(58, 64);

// A tp/ folder of its own for each test (the cache is keyed by path): one-colour pictures, so that
// a grab of the button tells which picture it shows.
class PictureFolder {
  public:
    // Only the pressed picture is a JPEG, which is why colour checks go through near() rather than
    // exact comparison.
    PictureFolder() {
        write(QStringLiteral("idle.bmp"), kIdle);
        write(QStringLiteral("hover.bmp"), kHover);
        write(QStringLiteral("pressed.jpg"), kPressed);
    }
    QString path() const { return dir_.path(); }

  private:
    // QVERIFY in a void helper records the failure and returns from this helper only; the
    // constructor then carries on with the remaining files.
    void write(const QString& name, const QColor& colour) {
        QImage image(kPictureSize, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(dir_.filePath(name)));
    }
    // Removed together with its files when the PictureFolder is destroyed at the end of each test.
    QTemporaryDir dir_;
};

// Samples the centre of the rendered widget, for example pixel (29, 32) of a 58×64 button.
QColor shownColour(PictureButton& button) {
    const QImage shot = button.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Each channel must differ by less than 8, so (200, 40, 40) matches (195, 44, 38) but not (190,
// 40, 40).
bool near(const QColor& a, const QColor& b) {
    // JPEG may shift a flat colour by a few steps.
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

// A point inside the 58×64 picture, used for every synthetic enter, press and release.
const QPoint kInside(10, 10);

// Sends the enter event straight to the widget with its local, window and global positions, so the
// button sees hover without the real cursor moving.
void enter(QWidget* widget) {
    QEnterEvent event(kInside, widget->mapTo(widget->window(), kInside), widget->mapToGlobal(kInside));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Steps: enter, leave, press, release, hide, show.
void play(PictureButton& button, const QStringList& steps) {
    // Steps run in order on the same button; an unknown step name fails the test through QFAIL,
    // which returns from play only.
    for (const QString& step : steps) {
        if (step == QLatin1String("enter")) {
            enter(&button);
        } else if (step == QLatin1String("leave")) {
            leave(&button);
        } else if (step == QLatin1String("press")) {
            QTest::mousePress(&button, Qt::LeftButton, {}, kInside);
        } else if (step == QLatin1String("release")) {
            QTest::mouseRelease(&button, Qt::LeftButton, {}, kInside);
        } else if (step == QLatin1String("hide")) {
            button.hide();
        } else if (step == QLatin1String("show")) {
            button.show();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// Looks both at the active modal widget and at every visible top-level QMessageBox, so a non-modal
// box is caught as well.
bool messageBoxShown() {
    if (QApplication::activeModalWidget() != nullptr) {
        return true;
    }
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return widget->isVisible() && qobject_cast<QMessageBox*>(widget) != nullptr;
    });
}

}  // namespace

class PictureButtonTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void showsThePictureOfItsState_data();
    void showsThePictureOfItsState();
    void takesTheSizeOfItsIdlePicture();
    void missingPicturesLeaveAUsableLabelButton();
    void picturesAreReadOnce_data();
    void picturesAreReadOnce();
};

// New windows open at the screen's corner: keep the pointer elsewhere, so that a button does not
// start under it.
void PictureButtonTest::init() {
    QCursor::setPos(QPoint(900, 700));
}

// Each row gives the hover and pressed file names (idle is always idle.bmp), the steps to play,
// and the state and colour expected afterwards.
void PictureButtonTest::showsThePictureOfItsState_data() {
    QTest::addColumn<QString>("hoverFile");
    QTest::addColumn<QString>("pressedFile");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<State>("state");
    QTest::addColumn<QColor>("colour");

    const QString hover = QStringLiteral("hover.bmp");
    const QString pressed = QStringLiteral("pressed.jpg");
    const QString idle = QStringLiteral("idle.bmp");
    QTest::newRow("idle at start") << hover << pressed << QStringList() << State::Idle << kIdle;
    QTest::newRow("pointer over it") << hover << pressed << QStringList{"enter"} << State::Hover << kHover;
    QTest::newRow("pointer gone again")
        << hover << pressed << QStringList{"enter", "leave"} << State::Idle << kIdle;
    QTest::newRow("mouse down") << hover << pressed << QStringList{"enter", "press"} << State::Pressed
                                << kPressed;
    QTest::newRow("released over it")
        << hover << pressed << QStringList{"enter", "press", "release"} << State::Hover << kHover;
    QTest::newRow("released then left")
        << hover << pressed << QStringList{"enter", "press", "release", "leave"} << State::Idle << kIdle;
    // The restore button (sjhy) names its idle picture for the pressed state.
    QTest::newRow("restore button pressed keeps its idle picture")
        << hover << idle << QStringList{"enter", "press"} << State::Pressed << kIdle;
    // The button is hidden while hovered and shown again with no leave step played, yet must
    // report Idle and paint the idle picture.
    QTest::newRow("hidden under the pointer comes back idle")
        << hover << pressed << QStringList{"enter", "hide", "show"} << State::Idle << kIdle;
    // The state still follows the pointer to Hover; only the painted picture falls back to idle
    // when the hover file is absent.
    QTest::newRow("missing hover picture keeps the idle one")
        << QStringLiteral("absent-2.jpg") << pressed << QStringList{"enter"} << State::Hover << kIdle;
    QTest::newRow("missing pressed picture keeps the idle one")
        << hover << QStringLiteral("absent-3.jpg") << QStringList{"enter", "press"} << State::Pressed
        << kIdle;
}

void PictureButtonTest::showsThePictureOfItsState() {
    QFETCH(QString, hoverFile);
    QFETCH(QString, pressedFile);
    QFETCH(QStringList, steps);
    QFETCH(State, state);
    QFETCH(QColor, colour);

    PictureFolder folder;
    PictureButton button(folder.path(), QStringLiteral("idle.bmp"), hoverFile, pressedFile,
                         QStringLiteral("数据还原"));
    button.show();
    // Waiting for exposure before playing the steps lets grab() return a painted face.
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    play(button, steps);

    // State and picture are checked separately, since rows with a missing file expect a non-idle
    // state with the idle colour.
    QCOMPARE(button.state(), state);
    const QColor shown = shownColour(button);
    QVERIFY2(near(shown, colour),
             qPrintable(QStringLiteral("shows %1, expected %2").arg(shown.name(), colour.name())));
}

// sizeHint is checked before the button is shown and size() after, so both the hint and the
// laid-out size come from the idle picture.
void PictureButtonTest::takesTheSizeOfItsIdlePicture() {
    PictureFolder folder;
    PictureButton button(folder.path(), QStringLiteral("idle.bmp"), QStringLiteral("hover.bmp"),
                         QStringLiteral("pressed.jpg"), QStringLiteral("习题集"));
    QCOMPARE(button.sizeHint(), kPictureSize);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(button.size(), kPictureSize);
}

void PictureButtonTest::missingPicturesLeaveAUsableLabelButton() {
    // Not a single warning on the way either (a missing picture used to bring up an error box).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QTemporaryDir emptyFolder;
    const QString label = QStringLiteral("使用帮助");
    PictureButton button(emptyFolder.path(), QStringLiteral("sybz-1.jpg"), QStringLiteral("sybz-2.jpg"),
                         QStringLiteral("sybz-3.jpg"), label);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QVERIFY(!button.hasPicture());
    QVERIFY(button.isEnabled());
    QCOMPARE(button.text(), label);
    // With no picture the button must be wider than its label's text.
    QVERIFY(button.width() > button.fontMetrics().horizontalAdvance(label));

    // The face shows the label (it differs from the same face without one) and answers the pointer.
    PictureButton unlabelled(emptyFolder.path(), QStringLiteral("sybz-1.jpg"), QString(), QString(),
                             QString());
    // Same size as the labelled button, so the image comparison below differs only in what is
    // painted.
    unlabelled.resize(button.size());
    const QImage idleShot = button.grab().toImage();
    QVERIFY(idleShot != unlabelled.grab().toImage());
    enter(&button);
    const QImage hoverShot = button.grab().toImage();
    QVERIFY(hoverShot != idleShot);
    QTest::mouseMove(&button, kInside);
    QTest::mouseClick(&button, Qt::LeftButton, {}, kInside);
    leave(&button);

    // One click recorded from the whole sequence of enter, move, click and leave.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!messageBoxShown());
}

void PictureButtonTest::picturesAreReadOnce_data() {
    QTest::addColumn<bool>("filesPresent");
    QTest::newRow("pictures present") << true;
    QTest::newRow("pictures missing") << false;
}

void PictureButtonTest::picturesAreReadOnce() {
    QFETCH(bool, filesPresent);
    PictureFolder present;
    QTemporaryDir empty;
    // Both folders exist in every row; the row only chooses which path the buttons are given.
    const QString folder = filesPresent ? present.path() : empty.path();
    const QString idle = QStringLiteral("idle.bmp");
    const QString hover = QStringLiteral("hover.bmp");
    const QString pressed = QStringLiteral("pressed.jpg");

    PictureCache& cache = PictureCache::instance();
    // PictureCache is one shared instance for the whole test run, so only the difference from this
    // starting count is compared.
    const int readsBefore = cache.diskReads();
    PictureButton first(folder, idle, hover, pressed, QStringLiteral("我的收藏"));
    // Three reads for three file names, also in the row where no file exists, so a missing file is
    // remembered and not looked for again.
    QCOMPARE(cache.diskReads() - readsBefore, 3);
    // The folder path written differently still finds the same entries.
    PictureButton second(folder + QStringLiteral("/./"), idle, hover, pressed, QStringLiteral("我的收藏"));
    QCOMPARE(cache.diskReads() - readsBefore, 3);

    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    // The cache key identifies the pixmap; it stays equal after 20 enter/press/release/leave
    // cycles and repaints, together with the unchanged read count.
    const qint64 hoverKey = first.picture(State::Hover).cacheKey();
    for (int i = 0; i < 20; ++i) {
        play(first, {"enter", "press", "release", "leave"});
        first.repaint();
    }
    QCOMPARE(cache.diskReads() - readsBefore, 3);
    QCOMPARE(first.picture(State::Hover).cacheKey(), hoverKey);
    // Two buttons given differently written paths get the very same idle pixmap.
    QCOMPARE(second.picture(State::Idle).cacheKey(), first.picture(State::Idle).cacheKey());
    // hasPicture is true only in the row whose folder holds the files.
    QCOMPARE(first.hasPicture(), filesPresent);
}

QTEST_MAIN(PictureButtonTest)
#include "test_picture_button.moc"
