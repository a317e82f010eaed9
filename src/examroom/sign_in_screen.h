#pragma once

#include "examroom/exam_hall_screen.h"

class QLineEdit;

namespace quorvex::examroom {

class CandidateScreen;

// The sign-in screen of the exam hall: the admission number (shown, never checked or kept),
// "登录考场" on to the candidate screen and "退出考场" back to the main window. Created once and
// reused; it closes by itself after an exam was held on the candidate screen.
class SignInScreen : public ExamHallScreen {
    Q_OBJECT
  public:
    SignInScreen(const QString& programFolder, CandidateScreen& candidateScreen, QWidget* parent = nullptr);

  public Q_SLOTS:
    // "登录考场": the candidate screen, modally.
    void enterExamHall();

  protected:
    QVector<ControlLeft> controlLefts(int screenWidth) const override;

  private:
    CandidateScreen& candidateScreen_;
};

}  // namespace quorvex::examroom
