#pragma once

#include <QDialog>
#include <QString>

namespace quorvex::study {
class PageView;
}

namespace quorvex::helpwindow {

// The help document in a window of its own, beside the main window (not modal). It shows the document
// through the program's page view, so it needs no browser; the view keeps it to the program folder
// and lets its links to other parts of the document (#anchors) work.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    // `programFolder` is the folder the view may load from; `helpFile` a file inside it.
    HelpWindow(const QString& programFolder, const QString& helpFile, QWidget* parent = nullptr);

    // Loads the document (again, when it was closed) and brings the window forward. False when the
    // file is missing or could not be shown; the window then stays hidden.
    bool showHelp();

    study::PageView* pageView() const { return view_; }
    const QString& helpFile() const { return helpFile_; }

  private:
    QString helpFile_;
    study::PageView* view_;
    bool loaded_ = false;
};

}  // namespace quorvex::helpwindow
