#pragma once

#include <QStringList>

#include "examroom/exam_hall_screen.h"
#include "examroom/exam_room_factory.h"
#include "store/connection.h"

class QButtonGroup;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::examroom {

// The candidate screen of the exam hall: the candidate's (sample) details, "重新登录" back to the
// sign-in screen and "开始考试", which sets the single-choice count of the coming paper and holds the
// exam in a fresh exam room. A hidden title-level selector decides that count.
class CandidateScreen : public ExamHallScreen {
    Q_OBJECT
  public:
    // Pictures come from `programFolder`, the bank (Data/med.mdb) is in `dataFolder`; both end with "/".
    // `makeExamRoom` makes the room of each exam; the screen owns the room while it is open.
    CandidateScreen(const QString& programFolder, const QString& dataFolder, UserDialogs& dialogs,
                    ExamRoomFactory makeExamRoom, QWidget* parent = nullptr);

    // The detail lines, from the top.
    static QStringList detailTexts();

    // The selector's item index: 0 "正高级职称", 1 "副高级职称" (preset).
    int titleLevelIndex() const;

  public Q_SLOTS:
    // "开始考试": row 1's single-choice count for the exam, then the exam room, modally. When the room
    // closes, this screen closes with kExamHeld.
    void startExam();
    // "观看演示" (hidden): the demonstration is not there yet.
    void watchDemo();

  protected:
    QVector<ControlLeft> controlLefts(int screenWidth) const override;

  private:
    UserDialogs& dialogs_;
    store::Connection connection_;
    ExamRoomFactory makeExamRoom_;
    QButtonGroup* titleLevels_ = nullptr;
};

}  // namespace quorvex::examroom
