/*
 * Places the controls of the sign-in and candidate screens at fixed offsets from the middle of the
 * screen. The result is a list of object name and left edge pairs, which the caller applies.
 */
#include "examroom/screen_centring.h"

namespace quorvex::examroom {

int screenMiddle(int screenWidth) {
    return screenWidth / 2;
}

QVector<ControlLeft> signInLefts(int screenWidth, int enterButtonWidth) {
    using namespace sign_in;
    const int m = screenMiddle(screenWidth);
    // The number label and the enter button share one left edge, and the leave button follows the
    // enter button's width plus 20. With a 1920-pixel screen and 100-pixel buttons, the middle is
    // 960, enter is at 883 and leave is at 1003.
    const int enterLeft = m - 77;
    return {
        {kTitle, m - 190},         {kPanel, m - 303},
        {kSeatTile, m - 303},      {kStatusTile, m + 10},
        {kNumberLabel, m - 77},    {kNumberField, m},
        {kEnterButton, enterLeft}, {kLeaveButton, enterLeft + enterButtonWidth + 20},
    };
}

QVector<ControlLeft> candidateLefts(int screenWidth, int detailLabelCount) {
    using namespace candidate;
    const int m = screenMiddle(screenWidth);
    QVector<ControlLeft> lefts;
    // The labels candidateDetail1 up to detailLabelCount all get the same left edge and come
    // before the fixed controls. A count of 0 adds no labels.
    for (int i = 1; i <= detailLabelCount; ++i) {
        lefts.append({kDetailLabelPrefix + QString::number(i), m - 86});
    }
    lefts += {
        {kDetailsPanel, m - 106},     {kPhoto, m - 328},
        {kCardPicture, m - 328},      {kTitle, m - 328},
        {kTitleLevel, m + 65},        {kDemoButton, m - 60},
        {kSignInAgainButton, m + 60}, {kStartButton, m + 180},
    };
    return lefts;
}

}  // namespace quorvex::examroom
