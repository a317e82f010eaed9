#pragma once

#include <QString>
#include <array>
#include <optional>

namespace quorvex::examroom {

// What the room says about the time left, without a modal box: a banner at 30, 15 and 5 minutes left,
// each once, and the time line in red from 5 minutes on.
class TimeWarnings {
  public:
    static constexpr std::array<int, 3> kMarks{30, 15, 5};
    static constexpr int kRedFromMinutes = 5;

    // The mark whose banner is due once the clock shows `minutesLeft`, or none. Each mark is given once;
    // a clock that passes several marks at one step gives only the last of them.
    std::optional<int> dueAt(int minutesLeft);

  private:
    std::array<bool, kMarks.size()> given_{};
};

// The banner of a mark: "距离考试结束还有30分钟" and, at the last mark, a word to check and hand in.
QString timeWarningText(int minutesLeft);

// The banner when the clock reaches 0 and the paper stays open (the option to hand in at 0 is off).
QString timeUpText();
// The message when the clock reaches 0 and the paper is handed in by itself.
QString timeUpHandedInText();

inline bool timeLineIsRed(int minutesLeft) {
    return minutesLeft <= TimeWarnings::kRedFromMinutes;
}

// Minutes used against questions answered, as two bars: both as percentages of their whole, and whether
// the answering lags the clock by more than a tenth of the paper (the pace would not carry to the end).
struct Pace {
    int timePercent = 0;
    int answeredPercent = 0;
    bool behind = false;
};

Pace paceOf(int minutesUsed, int examMinutes, int answered, int paperSize);

}  // namespace quorvex::examroom
