#pragma once

#include <QString>
#include <QVector>

namespace quorvex::examroom {

// The sign-in and candidate screens place their controls around the middle of the screen on every
// showing; only the left edges move, the vertical positions stay as designed.

// The middle of a screen `screenWidth` pixels wide (rounded toward zero).
int screenMiddle(int screenWidth);

// One control, by object name, and the left edge it gets.
struct ControlLeft {
    QString objectName;
    int left = 0;

    bool operator==(const ControlLeft& other) const {
        return objectName == other.objectName && left == other.left;
    }
};

// Object names of the sign-in screen's placed controls.
namespace sign_in {
inline const QString kTitle = QStringLiteral("signInTitle");
inline const QString kPanel = QStringLiteral("signInPanel");
inline const QString kSeatTile = QStringLiteral("seatTile");
inline const QString kStatusTile = QStringLiteral("statusTile");
inline const QString kNumberLabel = QStringLiteral("admissionNumberLabel");
inline const QString kNumberField = QStringLiteral("admissionNumberField");
inline const QString kEnterButton = QStringLiteral("enterExamHallButton");
inline const QString kLeaveButton = QStringLiteral("leaveExamHallButton");
}  // namespace sign_in

// The sign-in screen: "退出考场" follows "登录考场" at 20 pixels, so it needs that button's width.
QVector<ControlLeft> signInLefts(int screenWidth, int enterButtonWidth);

// Object names of the candidate screen's placed controls.
namespace candidate {
inline const QString kTitle = QStringLiteral("candidateTitle");
inline const QString kPhoto = QStringLiteral("candidatePhoto");
inline const QString kCardPicture = QStringLiteral("candidateCardPicture");
inline const QString kDetailsPanel = QStringLiteral("candidateDetailsPanel");
inline const QString kTitleLevel = QStringLiteral("titleLevelSelector");
inline const QString kDemoButton = QStringLiteral("watchDemoButton");
inline const QString kSignInAgainButton = QStringLiteral("signInAgainButton");
inline const QString kStartButton = QStringLiteral("startExamButton");
// The detail labels are named kDetailLabelPrefix + 1 .. detailLabelCount, from the top.
inline const QString kDetailLabelPrefix = QStringLiteral("candidateDetail");
}  // namespace candidate

QVector<ControlLeft> candidateLefts(int screenWidth, int detailLabelCount);

}  // namespace quorvex::examroom
