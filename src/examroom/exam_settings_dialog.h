#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

#include "examroom/exam_counts.h"
#include "examroom/paper_aim.h"
#include "store/connection.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::examroom {

// The exam settings window (参数设置), the first step into the exam room: how many questions of each
// type the paper holds, how they are chosen (组卷方式), and whether the paper is handed in when the time
// runs out, and whether case analysis runs by the real exam's rules. It tells its caller through
// enterChosen() whether it was left with "进 入". The checks and the table work are in exam_counts.h,
// exam_options.h and paper_aim.h; the window shows and collects the four texts, and stores the way of drawing
// and the hand-in option as soon as they are chosen.
class ExamSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    // `dataFolder` (ending with "/") holds the bank, Data/med.mdb; the window opens its own connection.
    ExamSettingsDialog(const QString& dataFolder, UserDialogs& dialogs, QWidget* parent = nullptr);

    // 1 after "进 入", 0 from every showing on; not reset on close, so the caller reads it afterwards.
    int enterChosen() const { return enterChosen_; }

    // The field of position 1 to 4 (object names singleChoiceCount, multipleChoiceCount,
    // caseAnalysisCount, matchingCount).
    QLineEdit* countField(int position) const;

  public Q_SLOTS:
    // What every showing does: place the window beside the main window, clear enterChosen and load
    // the fields and the hand-in option from the file.
    void reload();
    // "确 定": check the counts and save them, or say why not.
    void save();
    // "进 入": enterChosen := 1 and close, saving nothing.
    void enter();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void applyColours();
    ExamCountTexts typedCounts() const;
    // Stores the hand-in option the candidate just chose; on failure says so and shows the stored one.
    void storeAutoHandIn(bool on);
    // Likewise 案例分析按真实考试规则.
    void storeCaseRules(bool on);
    // Stores the way of drawing at `index` of the list, likewise.
    void storePaperAim(int index);
    void showPaperAim(PaperAim aim);

    UserDialogs& dialogs_;
    store::Connection connection_;
    std::array<QLineEdit*, kExamTypeCount> fields_{};
    QComboBox* paperAim_ = nullptr;  // object name paperAimChoice: the ways in kPaperAims order
    PaperAim shownAim_ = PaperAim::Random;
    QCheckBox* autoHandIn_ = nullptr;
    QCheckBox* caseRules_ = nullptr;  // object name caseRulesCheck
    int enterChosen_ = 0;
    // Where the main window stood when this window was last placed beside it. Placed again only when the
    // main window has moved since: moving a window that has been mapped once again to the same place
    // lands it a title bar lower under some window managers.
    std::optional<QPoint> placedBeside_;
};

}  // namespace quorvex::examroom
