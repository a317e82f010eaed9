#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

namespace quorvex::study {
class PageView;
}

namespace quorvex::practice {

// The result window ("测试结果"): a page view for the score sheet above a strip with the close button.
// Fixed size, centred on its parent when shown, grown to a sheet taller than its usual height. Created
// anew for every report.
class ResultWindow : public QDialog {
    Q_OBJECT
  public:
    ResultWindow(const QString& programFolder, QWidget* parent = nullptr);
    ~ResultWindow() override;

    study::PageView* pageView() const { return pageView_; }
    QAbstractButton* closeButton() const { return closeButton_; }

    // Sizes the window to the sheet now on its page: never below the usual size, as tall as the sheet
    // needs up to the screen's height; only a sheet taller than the screen scrolls.
    void fitToSheet();

  Q_SIGNALS:
    // Every time the window becomes the active window (the sheet is built after each).
    void activated();
    // The statistics button was clicked.
    void statisticsRequested();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void placeOverOwner();
    void setPageHeight(int height);

    study::PageView* pageView_ = nullptr;
    QAbstractButton* closeButton_ = nullptr;
    QAbstractButton* statisticsButton_ = nullptr;  // beside the close button, in the same strip
};

}  // namespace quorvex::practice
