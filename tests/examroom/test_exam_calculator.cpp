// The arithmetic of the exam room's calculator, key by key.

#include <QtTest>

#include "examroom/calculator_engine.h"

using quorvex::examroom::CalculatorEngine;

class TestExamCalculator : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void keys_data();
    void keys();
};

void TestExamCalculator::keys_data() {
    // Keys: digits . + - * / = % n (sign) c (clear) b (backspace).
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expression");

    QTest::newRow("nothing pressed") << ""
                                     << "0"
                                     << "";
    QTest::newRow("sum") << "12+3="
                         << "15"
                         << "12 + 3 =";
    QTest::newRow("left to right") << "2+3*4="
                                   << "20"
                                   << "5 × 4 =";
    QTest::newRow("running result shown at the next operator") << "2+3*"
                                                               << "5"
                                                               << "5 ×";
    QTest::newRow("difference below zero") << "3-5="
                                           << "-2"
                                           << "3 − 5 =";
    QTest::newRow("decimals without float noise") << "0.1+0.2="
                                                  << "0.3"
                                                  << "0.1 + 0.2 =";
    QTest::newRow("division") << "7/2="
                              << "3.5"
                              << "7 ÷ 2 =";
    QTest::newRow("one third") << "1/3="
                               << "0.333333333333333"
                               << "1 ÷ 3 =";
    QTest::newRow("division by zero") << "5/0="
                                      << "不能除以零"
                                      << "5 ÷ 0 =";
    QTest::newRow("after an error a digit starts afresh") << "5/0=7"
                                                          << "7"
                                                          << "";
    QTest::newRow("after an error operators do nothing") << "5/0=+"
                                                         << "不能除以零"
                                                         << "5 ÷ 0 =";
    QTest::newRow("clear") << "12+3c"
                           << "0"
                           << "";
    QTest::newRow("backspace") << "123b"
                               << "12"
                               << "";
    QTest::newRow("backspace to nothing") << "7bb"
                                          << "0"
                                          << "";
    QTest::newRow("backspace leaves a result alone") << "2+3=b"
                                                     << "5"
                                                     << "2 + 3 =";
    QTest::newRow("sign") << "12n"
                          << "-12"
                          << "";
    QTest::newRow("sign twice") << "12nn"
                                << "12"
                                << "";
    QTest::newRow("one decimal point") << "1..5"
                                       << "1.5"
                                       << "";
    QTest::newRow("point first") << ".5*2="
                                 << "1"
                                 << "0.5 × 2 =";
    QTest::newRow("percent of the first number") << "200+10%="
                                                 << "220"
                                                 << "200 + 20 =";
    QTest::newRow("percent alone") << "50%"
                                   << "0.5"
                                   << "";
    QTest::newRow("operator changed before the second number") << "6+*2="
                                                               << "12"
                                                               << "6 × 2 =";
    QTest::newRow("result goes on into the next sum") << "2+3=*2="
                                                      << "10"
                                                      << "5 × 2 =";
    QTest::newRow("entry stops at 16 digits") << "12345678901234567890"
                                              << "1234567890123456"
                                              << "";
    QTest::newRow("huge results in exponent form") << "99999999*99999999="
                                                   << "9.9999998e+15"
                                                   << "99999999 × 99999999 =";
    // 16-digit factors multiplied until the product passes the largest number shown.
    QString product = QStringLiteral("9999999999999999");
    for (int i = 0; i < 18; ++i) {
        product += QStringLiteral("*9999999999999999=");
    }
    QTest::newRow("overflow") << product << "结果超出范围"
                              << "1e+288 × 1e+16 =";
    QTest::newRow("unknown keys ignored") << "1x2"
                                          << "12"
                                          << "";
}

void TestExamCalculator::keys() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, expression);
    CalculatorEngine engine;
    engine.pressAll(keys);
    QCOMPARE(engine.display(), display);
    QCOMPARE(engine.expression(), expression);
}

QTEST_GUILESS_MAIN(TestExamCalculator)
#include "test_exam_calculator.moc"
