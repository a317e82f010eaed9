#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/user_dialogs.h"

namespace quorvex::bench {

inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The q-quantile (0..1) with linear interpolation between neighbours.
inline double quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, values.size() - 1);
    const double part = position - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * part;
}

// Interquartile range: how far the middle half of the runs lies apart.
inline double spread(const std::vector<double>& values) {
    return quantile(values, 0.75) - quantile(values, 0.25);
}

// "<name> <median> ms"
inline void printMeasure(const QString& name, double milliseconds) {
    std::printf("%s %.2f ms\n", qPrintable(name), milliseconds);
    std::fflush(stdout);
}

// "<name> <median> ms", "<name>.spread <iqr> ms"
inline void printMeasure(const QString& name, const std::vector<double>& runs) {
    printMeasure(name, median(runs));
    printMeasure(name + QStringLiteral(".spread"), spread(runs));
}

// Runs measured one after the other with their floor runs: measured, floor, measured, floor ...
// Both sides of a pair see nearly the same load of the machine, so the ratio is taken pair by pair.
struct PairedRuns {
    std::vector<double> measured;
    std::vector<double> floor;

    std::vector<double> ratios() const {
        std::vector<double> result;
        for (size_t i = 0; i < measured.size() && i < floor.size(); ++i) {
            if (floor[i] > 0) {
                result.push_back(measured[i] / floor[i]);
            }
        }
        return result;
    }
    // Median of the pairs' ratios.
    double ratio() const { return median(ratios()); }
    // Rough standard error of that median: 1.25 sigma / sqrt(n), sigma estimated as iqr / 1.35.
    double ratioError() const {
        const std::vector<double> r = ratios();
        return r.size() < 2 ? 1.0 : 0.93 * spread(r) / std::sqrt(static_cast<double>(r.size()));
    }
};

// How many pairs to take: at least `minPairs`; then more until the ratio's median is known to about
// +-0.05 (two standard errors), at most `maxPairs`, and no more once `budgetMs` is spent.
struct PairPlan {
    int minPairs = 7;
    int maxPairs = 40;
    double budgetMs = 60000;
    double targetError = 0.025;
};

// Each function runs one measured (or floor) run and returns its milliseconds, negative on failure.
// One pair first warms both sides up and is not counted. Returns false when a run failed.
template <typename Measured, typename Floor>
bool runPairs(Measured measured, Floor floor, const PairPlan& plan, PairedRuns& runs) {
    QElapsedTimer total;
    total.start();
    for (int pair = 0; pair <= plan.maxPairs; ++pair) {
        const double m = measured();
        const double f = floor();
        if (m < 0 || f < 0) {
            return false;
        }
        if (pair == 0) {
            continue;
        }
        runs.measured.push_back(m);
        runs.floor.push_back(f);
        if (pair >= plan.minPairs &&
            (runs.ratioError() <= plan.targetError || static_cast<double>(total.elapsed()) > plan.budgetMs)) {
            break;
        }
    }
    return true;
}

// "<name> <median> ms", "<name>.spread", "<name>.floor <median> ms", "<name>.floor.spread",
// "<name>.ratio <x>" (the median of the pairs' ratios); the number of pairs goes to the log
inline void printMeasureWithFloor(const QString& name, const PairedRuns& runs) {
    printMeasure(name, runs.measured);
    printMeasure(name + QStringLiteral(".floor"), runs.floor);
    std::printf("%s.ratio %.2f\n", qPrintable(name), runs.ratio());
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %zu pairs\n", qPrintable(name), runs.measured.size());
}

// Milliseconds since `timer` started.
inline double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Messages go to stderr; no dialog ever waits for a click.
class ConsoleDialogs : public UserDialogs {
  public:
    void showMessage(QWidget*, const QString& text, const QString&, Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    Answer ask(QWidget*, const QString&, const QString& text, Buttons buttons, Icon) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace quorvex::bench
