/*
 * Runs the calculator window: an expression label and a large number label sit above a grid of
 * buttons built from the kKeys table. Every button click and every recognised keystroke ends in
 * press. press hands one key to CalculatorEngine, then refresh copies the engine's expression and
 * display into the two labels, so the labels never hold text of their own. The buttons take no
 * focus, so typed keys reach the window's keyPressEvent rather than a button.
 */
#include "calculator_window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvex::examroom {

namespace {

// One button of the grid: the caption shown, the character the engine receives, and its cell. Row
// 0 is the top line, and every entry spans one column.
struct CalculatorKey {
    const char* caption;  // UTF-8
    char key;             // the engine's key
    const char* name;     // object name suffix
    int row;
    int column;
    int columnSpan;
};

// clang-format off
const CalculatorKey kKeys[] = {
    {"C", 'c', "clear", 0, 0, 1}, {"⌫", 'b', "backspace", 0, 1, 1}, {"%", '%', "percent", 0, 2, 1}, {"÷", '/', "divide", 0, 3, 1},
    {"7", '7', "7", 1, 0, 1}, {"8", '8', "8", 1, 1, 1}, {"9", '9', "9", 1, 2, 1}, {"×", '*', "multiply", 1, 3, 1},
    {"4", '4', "4", 2, 0, 1}, {"5", '5', "5", 2, 1, 1}, {"6", '6', "6", 2, 2, 1}, {"−", '-', "minus", 2, 3, 1},
    {"1", '1', "1", 3, 0, 1}, {"2", '2', "2", 3, 1, 1}, {"3", '3', "3", 3, 2, 1}, {"+", '+', "plus", 3, 3, 1},
    {"±", 'n', "sign", 4, 0, 1}, {"0", '0', "0", 4, 1, 1}, {".", '.', "point", 4, 2, 1}, {"=", '=', "equals", 4, 3, 1},
};
// clang-format on

}  // namespace

CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("calculatorWindow"));
    setWindowTitle(QStringLiteral("计算器"));
    // Closing the window deletes it, and with it the labels, the buttons and the engine with its
    // state.
    setAttribute(Qt::WA_DeleteOnClose);

    expression_ = new QLabel(this);
    expression_->setObjectName(QStringLiteral("calculatorExpression"));
    expression_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    expression_->setMinimumHeight(20);
    display_ = new QLabel(this);
    display_->setObjectName(QStringLiteral("calculatorDisplay"));
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = display_->font();
    big.setPixelSize(26);
    big.setBold(true);
    display_->setFont(big);
    display_->setMinimumWidth(240);

    auto* keys = new QGridLayout;
    for (const CalculatorKey& key : kKeys) {
        auto* button = new QPushButton(QString::fromUtf8(key.caption), this);
        // For example, the ÷ key gets the object name calculatorKey_divide.
        button->setObjectName(QStringLiteral("calculatorKey_") + QString::fromLatin1(key.name));
        button->setFocusPolicy(Qt::NoFocus);  // the keyboard goes to the window
        button->setMinimumSize(56, 40);
        // Captured by value, so each lambda keeps its own key after the loop moves on.
        const QChar engineKey = QLatin1Char(key.key);
        connect(button, &QPushButton::clicked, this, [this, engineKey] { press(engineKey); });
        keys->addWidget(button, key.row, key.column, 1, key.columnSpan);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(expression_);
    layout->addWidget(display_);
    layout->addLayout(keys);
    setFocusPolicy(Qt::StrongFocus);
    // Fills the labels from the engine's starting state before the first key is pressed.
    refresh();
}

QString CalculatorWindow::displayText() const {
    return display_->text();
}

QString CalculatorWindow::expressionText() const {
    return expression_->text();
}

void CalculatorWindow::press(QChar key) {
    engine_.press(key);
    refresh();
}

void CalculatorWindow::refresh() {
    expression_->setText(engine_.expression());
    display_->setText(engine_.display());
}

// Keys without a usable character are matched by key code first. Everything else is matched by its
// text, so typing '*' sends '*' and ',' sends '.'. Any other key, including 'n', goes to QWidget's
// default handling.
void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Equal:
            press(QLatin1Char('='));
            return;
        case Qt::Key_Backspace:
            press(QLatin1Char('b'));
            return;
        case Qt::Key_Escape:
        case Qt::Key_Delete:
            press(QLatin1Char('c'));
            return;
        default:
            break;
    }
    const QString text = event->text();
    // A single character from this set goes to the engine unchanged; a longer text is not split
    // into several keys.
    if (text.size() == 1 && QStringLiteral("0123456789.+-*/%").contains(text.at(0))) {
        press(text.at(0));
        return;
    }
    if (text == QStringLiteral(",")) {
        press(QLatin1Char('.'));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quorvex::examroom
