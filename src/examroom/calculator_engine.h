#pragma once

#include <QChar>
#include <QString>

namespace quorvex::examroom {

// The arithmetic of the exam room's calculator: a pocket calculator that works each operation out as
// the next one is pressed. Keys: digits, '.', '+', '-', '*', '/', '=', '%', 'n' (change sign),
// 'c' (clear), 'b' (backspace). Unknown keys are ignored.
class CalculatorEngine {
  public:
    static constexpr int kMaxDigits = 16;

    void press(QChar key);
    void pressAll(const QString& keys);

    // The number being typed or the last result, or an error text ("不能除以零", "结果超出范围").
    QString display() const;
    // The calculation so far, e.g. "12 + 3 =".
    QString expression() const { return expression_; }
    bool hasError() const { return !error_.isEmpty(); }

    // The display text of a number: at most 15 significant digits, no trailing zeros.
    static QString formatNumber(double value);
    static QString operatorSymbol(QChar op);

  private:
    void digit(QChar d);
    void point();
    void setOperator(QChar op);
    void equals();
    void percent();
    void negate();
    void backspace();
    void clear();
    // Works `pending_` out on the accumulator and the entry; false on an error.
    bool apply(double& result);
    double entryValue() const { return entry_.toDouble(); }

    QString entry_ = QStringLiteral("0");
    double accumulator_ = 0.0;
    QChar pending_;           // null when no operation waits
    bool freshEntry_ = true;  // the next digit starts a new number
    // The entry is the second number of the waiting operation (typed, or made by %), so the next
    // operator works that operation out; without it an operator only replaces the waiting one.
    bool operandGiven_ = false;
    QString expression_;
    QString error_;
};

}  // namespace quorvex::examroom
