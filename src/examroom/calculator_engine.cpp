/*
 * Implements a pocket-calculator key machine with one pending binary operation. entry_ holds the
 * number being typed or the last result, accumulator_ the left operand and pending_ the waiting
 * operator. freshEntry_ makes the next digit replace entry_, and operandGiven_ records whether a
 * second operand came since the operator. press dispatches each key: digits, '.', the four
 * operators, '=', '%', 'n' to negate, 'b' for backspace and 'c' to clear. A set error_ replaces
 * the display until a clear, a digit or a point.
 */
#include "calculator_engine.h"

#include <cmath>

namespace quorvex::examroom {

namespace {

// Results larger in magnitude than this are reported as out of range, the same as infinities.
const double kLargest = 1e300;

int digitCount(const QString& text) {
    int count = 0;
    for (QChar c : text) {
        // Only digits count toward kMaxDigits, so a sign or a decimal point does not use up a
        // place.
        count += c.isDigit() ? 1 : 0;
    }
    return count;
}

}  // namespace

QString CalculatorEngine::formatNumber(double value) {
    if (value == 0.0) {
        return QStringLiteral("0");  // also for -0
    }
    // 15 significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
    return QString::number(value, 'g', 15);
}

QString CalculatorEngine::operatorSymbol(QChar op) {
    switch (op.unicode()) {
        case '+':
            return QStringLiteral("+");
        case '-':
            return QStringLiteral("−");
        case '*':
            return QStringLiteral("×");
        case '/':
            return QStringLiteral("÷");
        default:
            return QString();
    }
}

QString CalculatorEngine::display() const {
    return error_.isEmpty() ? entry_ : error_;
}

void CalculatorEngine::pressAll(const QString& keys) {
    for (QChar key : keys) {
        press(key);
    }
}

void CalculatorEngine::press(QChar key) {
    const char c = key.toLatin1();
    // Handled before the error check, so clear always works.
    if (key == QLatin1Char('c')) {
        clear();
        return;
    }
    if (!error_.isEmpty()) {
        // After an error only a digit or the decimal point starts afresh.
        if (!key.isDigit() && key != QLatin1Char('.')) {
            return;
        }
        clear();
    }
    switch (c) {
        case '+':
        case '-':
        case '*':
        case '/':
            setOperator(key);
            break;
        case '=':
            equals();
            break;
        case '.':
            point();
            break;
        case '%':
            percent();
            break;
        case 'n':
            negate();
            break;
        case 'b':
            backspace();
            break;
        default:
            if (key.isDigit()) {
                digit(key);
            }
            break;
    }
}

void CalculatorEngine::digit(QChar d) {
    operandGiven_ = true;
    if (freshEntry_) {
        entry_ = QString(d);
        freshEntry_ = false;
        if (pending_.isNull()) {
            // With no operator waiting, a new calculation has started after =, so the old
            // expression line is dropped.
            expression_.clear();
        }
        return;
    }
    if (digitCount(entry_) >= kMaxDigits) {
        return;
    }
    // A lone 0 is replaced rather than extended, so 0 then 5 gives "5" and "-0" then 5 gives "-5".
    if (entry_ == QStringLiteral("0")) {
        entry_ = QString(d);
    } else if (entry_ == QStringLiteral("-0")) {
        entry_ = QStringLiteral("-") + d;
    } else {
        entry_ += d;
    }
}

void CalculatorEngine::point() {
    operandGiven_ = true;
    if (freshEntry_) {
        entry_ = QStringLiteral("0.");
        freshEntry_ = false;
        if (pending_.isNull()) {
            expression_.clear();
        }
        return;
    }
    if (!entry_.contains(QLatin1Char('.')) && digitCount(entry_) < kMaxDigits) {
        entry_ += QLatin1Char('.');
    }
}

bool CalculatorEngine::apply(double& result) {
    const double right = entryValue();
    switch (pending_.toLatin1()) {
        case '+':
            result = accumulator_ + right;
            break;
        case '-':
            result = accumulator_ - right;
            break;
        case '*':
            result = accumulator_ * right;
            break;
        case '/':
            if (right == 0.0) {
                error_ = QStringLiteral("不能除以零");
                return false;
            }
            result = accumulator_ / right;
            break;
        default:
            result = right;
            break;
    }
    // E.g. 1e200 × 1e200 overflows to infinity and shows the out-of-range message.
    if (!std::isfinite(result) || std::fabs(result) > kLargest) {
        error_ = QStringLiteral("结果超出范围");
        return false;
    }
    return true;
}

void CalculatorEngine::setOperator(QChar op) {
    // Chaining: 2 + 3 then × works out 5 first and shows "5 ×"; pressing an operator again without
    // a new operand only swaps the operator.
    if (!pending_.isNull() && operandGiven_) {
        double result = 0.0;
        if (!apply(result)) {
            expression_.clear();
            pending_ = QChar();
            return;
        }
        accumulator_ = result;
        entry_ = formatNumber(result);
    } else if (pending_.isNull()) {
        accumulator_ = entryValue();
    }
    pending_ = op;
    freshEntry_ = true;
    operandGiven_ = false;
    expression_ = formatNumber(accumulator_) + QLatin1Char(' ') + operatorSymbol(op);
}

void CalculatorEngine::equals() {
    if (pending_.isNull()) {
        // With nothing pending, = only echoes the entry, e.g. "5 ="; it does not repeat the last
        // operation.
        expression_ = formatNumber(entryValue()) + QStringLiteral(" =");
        entry_ = formatNumber(entryValue());
        freshEntry_ = true;
        return;
    }
    // Built before apply, so the expression line shows the operands even when the result fails.
    const QString line = formatNumber(accumulator_) + QLatin1Char(' ') + operatorSymbol(pending_) +
                         QLatin1Char(' ') + formatNumber(entryValue()) + QStringLiteral(" =");
    double result = 0.0;
    const bool ok = apply(result);
    pending_ = QChar();
    freshEntry_ = true;
    operandGiven_ = false;
    expression_ = line;
    if (ok) {
        entry_ = formatNumber(result);
        accumulator_ = result;
    }
}

void CalculatorEngine::percent() {
    // As on a pocket calculator: a + b % adds b per cent of a, a − b % takes it away; a × b % and a ÷ b %
    // work with b / 100; alone, b % is b / 100. The result becomes the second number of the waiting
    // operation, which the next operator or = works out.
    const double value = entryValue();
    const bool ofFirst = pending_ == QLatin1Char('+') || pending_ == QLatin1Char('-');
    // E.g. 200 + 10 % makes the entry 20, and = then gives 220.
    entry_ = formatNumber(ofFirst ? accumulator_ * value / 100.0 : value / 100.0);
    freshEntry_ = true;
    operandGiven_ = true;
}

void CalculatorEngine::negate() {
    if (entry_ == QStringLiteral("0")) {
        return;
    }
    // Counts as an operand, so 5 + then n makes the entry -5, and = gives 0.
    operandGiven_ = true;
    entry_ = entry_.startsWith(QLatin1Char('-')) ? entry_.mid(1) : QStringLiteral("-") + entry_;
}

void CalculatorEngine::backspace() {
    // A result or an entry that the next digit would replace is not edited.
    if (freshEntry_) {
        return;
    }
    entry_.chop(1);
    // Deleting the last digit, or leaving only a sign, falls back to "0"; e.g. "-5" becomes "0".
    if (entry_.isEmpty() || entry_ == QStringLiteral("-")) {
        entry_ = QStringLiteral("0");
    }
}

void CalculatorEngine::clear() {
    entry_ = QStringLiteral("0");
    accumulator_ = 0.0;
    pending_ = QChar();
    freshEntry_ = true;
    operandGiven_ = false;
    expression_.clear();
    error_.clear();
}

}  // namespace quorvex::examroom
