// The arithmetic of the exam room's calculator, key by key.

#include <QtTest>

#include "examroom/calculator_engine.h"

using quorvex::examroom::CalculatorEngine;

// Runs key strings through a fresh CalculatorEngine and compares what it shows. keys() checks both
// the display and the expression line above it. The percent rows check only the display, for every
// pair of operator before and after a percent.
class TestExamCalculator : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void keys_data();
    void keys();
    void percentWithEveryOperator_data();
    void percentWithEveryOperator();
};

// Each row gives the keys pressed in order, the display afterwards, and the expression line. An
// empty expression means no operator has been pressed yet, or it was cleared.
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
    // Operators are applied in the order pressed, not by precedence. At "*" the pending 2+3
    // becomes 5, and the expression restarts from that running result. So = gives 5 × 4 = 20, not
    // 14.
    QTest::newRow("left to right") << "2+3*4="
                                   << "20"
                                   << "5 × 4 =";
    QTest::newRow("running result shown at the next operator") << "2+3*"
                                                               << "5"
                                                               << "5 ×";
    QTest::newRow("difference below zero") << "3-5="
                                           << "-2"
                                           << "3 − 5 =";
    // A plain binary double sum would give 0.30000000000000004. The engine must show 0.3.
    QTest::newRow("decimals without float noise") << "0.1+0.2="
                                                  << "0.3"
                                                  << "0.1 + 0.2 =";
    QTest::newRow("division") << "7/2="
                              << "3.5"
                              << "7 ÷ 2 =";
    // The display stops at 15 significant digits.
    QTest::newRow("one third") << "1/3="
                               << "0.333333333333333"
                               << "1 ÷ 3 =";
    // The error words replace the number. The expression keeps the division that failed.
    QTest::newRow("division by zero") << "5/0="
                                      << "不能除以零"
                                      << "5 ÷ 0 =";
    // After an error, a digit starts a new entry and empties the expression. An operator, as in
    // the next row, leaves the error as it is.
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
    // With + or −, the percent is taken of the first number: 10% of 200 is 20. The expression then
    // reads 200 + 20, and = gives 220.
    QTest::newRow("percent of the first number") << "200+10%="
                                                 << "220"
                                                 << "200 + 20 =";
    // With no first number, the percent just divides by 100.
    QTest::newRow("percent alone") << "50%"
                                   << "0.5"
                                   << "";
    QTest::newRow("percent of a sum goes on into a sum") << "200+10%+5="
                                                         << "225"
                                                         << "220 + 5 =";
    QTest::newRow("percent of a sum goes on into a product") << "200+10%*2="
                                                             << "440"
                                                             << "220 × 2 =";
    // With × or ÷, the percent is the number over 100: 50 × 0.1 = 5. The next + starts from that
    // 5.
    QTest::newRow("percent of a product goes on into a sum") << "50*10%+1="
                                                             << "6"
                                                             << "5 + 1 =";
    QTest::newRow("the next operator shows the result of the percent") << "200+10%+"
                                                                       << "220"
                                                                       << "220 +";
    // Typing 7 after the percent replaces the 20 it produced, so the sum is 200 + 7.
    QTest::newRow("a number typed after the percent replaces it") << "200+10%7="
                                                                  << "207"
                                                                  << "200 + 7 =";
    // A second operator before any number replaces the first, so × is used.
    QTest::newRow("operator changed before the second number") << "6+*2="
                                                               << "12"
                                                               << "6 × 2 =";
    QTest::newRow("result goes on into the next sum") << "2+3=*2="
                                                      << "10"
                                                      << "5 × 2 =";
    // Digits after the sixteenth are dropped.
    QTest::newRow("entry stops at 16 digits") << "12345678901234567890"
                                              << "1234567890123456"
                                              << "";
    // The exact product is 9999999800000001. It is shown in exponent form with the trailing zeros
    // trimmed.
    QTest::newRow("huge results in exponent form") << "99999999*99999999="
                                                   << "9.9999998e+15"
                                                   << "99999999 × 99999999 =";
    // 16-digit factors multiplied until the product passes the largest number shown.
    QString product = QStringLiteral("9999999999999999");
    // The first factor and 18 more make 19 factors. The expression shows the last step as 1e+288 ×
    // 1e+16, whose result, near 1e+304, is past the largest number the display allows.
    for (int i = 0; i < 18; ++i) {
        product += QStringLiteral("*9999999999999999=");
    }
    QTest::newRow("overflow") << product << "结果超出范围"
                              << "1e+288 × 1e+16 =";
    QTest::newRow("unknown keys ignored") << "1x2"
                                          << "12"
                                          << "";
}

// A new engine for each row, so no state carries over between rows.
void TestExamCalculator::keys() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, expression);
    CalculatorEngine engine;
    engine.pressAll(keys);
    QCOMPARE(engine.display(), display);
    QCOMPARE(engine.expression(), expression);
}

// Worked through the table: with −, 10% of 200 is 20, giving 180, and *4 then gives 720. With ×,
// 10% is 0.1, so 200 × 0.1 = 20. With ÷, 200 ÷ 0.1 = 2000.
void TestExamCalculator::percentWithEveryOperator_data() {
    // 200 <before> 10 % <after> 4 =: the percent is worked out with the operator before it, and the
    // sequence goes on from that result.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    const QStringList before{"+", "-", "*", "/"};
    const QStringList after{"=", "+4=", "-4=", "*4=", "/4="};
    const QVector<QStringList> results{{"220", "224", "216", "880", "55"},
                                       {"180", "184", "176", "720", "45"},
                                       {"20", "24", "16", "80", "5"},
                                       {"2000", "2004", "1996", "8000", "500"}};
    // 4 operators before times 5 endings make 20 rows. Each row is named by its key string.
    for (int b = 0; b < before.size(); ++b) {
        for (int a = 0; a < after.size(); ++a) {
            const QString keys = QStringLiteral("200") + before[b] + QStringLiteral("10%") + after[a];
            QTest::newRow(qPrintable(keys)) << keys << results[b][a];
        }
    }
}

void TestExamCalculator::percentWithEveryOperator() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    CalculatorEngine engine;
    engine.pressAll(keys);
    QCOMPARE(engine.display(), display);
}

// The engine needs no widgets, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestExamCalculator)
#include "test_exam_calculator.moc"
