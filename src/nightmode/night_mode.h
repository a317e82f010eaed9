#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

class QAction;
class QWidget;

namespace quorvex::nightmode {

// Night mode of the whole program: the windows' palette (every window of the process, the exam room and
// the statistics window with them), the style laid over every page of every page view, and the setting
// kept in the window's settings file. Made once by the main window, which gets `action` for its toolbar
// button and hears `switched` to colour its own chrome.
class NightMode : public QObject {
    Q_OBJECT
  public:
    // Reads the setting from `settingsPath` and puts night mode on when it was on.
    explicit NightMode(const QString& settingsPath, QObject* parent = nullptr);
    ~NightMode() override;

    bool isOn() const { return on_; }
    // A checkable action named "nightModeAction", checked while night mode is on; triggering it switches.
    QAction* action() const { return action_; }

  public Q_SLOTS:
    // Switches and keeps the choice in the settings file at once.
    void setOn(bool on);
    void toggle() { setOn(!on_); }

  Q_SIGNALS:
    void switched(bool on);

  private:
    void apply();

    QString settingsPath_;
    bool on_ = false;
    // The palette the program started with, given back when night mode goes off.
    QPalette dayPalette_;
    QAction* action_ = nullptr;
};

// Tones every picture button and picture panel under `root` (root included) for a dark window, or back
// for the day; a widget there that carries the property "night" gets it set to `on` and its style sheet
// applied again, so that its [night="true"] rules take over.
void toneForNight(QWidget* root, bool on);

}  // namespace quorvex::nightmode
