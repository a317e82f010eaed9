#pragma once

#include <QVector>

#include "examroom/paper_walk.h"

namespace quorvex::testing {

// A random source that answers from a script: always the lowest value, always the highest, or the
// listed values in turn (each limited to the bound asked for).
class FixedRandom : public examroom::RandomSource {
  public:
    enum class Mode { Lowest, Highest, Listed };
    explicit FixedRandom(Mode mode, QVector<int> values = {}) : mode_(mode), values_(std::move(values)) {}

    int below(int bound) override {
        bounds.append(bound);
        switch (mode_) {
            case Mode::Lowest:
                return 0;
            case Mode::Highest:
                return bound - 1;
            case Mode::Listed:
                break;
        }
        const int value = values_.isEmpty() ? 0 : values_[next_++ % values_.size()];
        return value % bound;
    }

    QVector<int> bounds;  // every bound asked for, in order

  private:
    Mode mode_;
    QVector<int> values_;
    int next_ = 0;
};

}  // namespace quorvex::testing
