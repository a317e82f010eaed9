/*
 * Reads, checks and writes the per-type question counts kept as text in table ts, one row per type
 * in position order. Row 1 is special. Its fg column holds the single-choice count that
 * readExamCounts returns. Its txs column holds the count for the coming paper, which
 * prepareSingleChoiceCount sets from fg or to "0" by title level. Each function works under a
 * store::ClosingConnection guard declared before the table, so the guard is destroyed last, on
 * return and on a throw alike.
 */
#include "examroom/exam_counts.h"

#include "store/closing_connection.h"
#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/query.h"
#include "store/store_error.h"

namespace quorvex::examroom {

namespace {

const QString kSettingsTable = QStringLiteral("ts");

// Only ASCII digits pass: "", "-1", " 5" and "5.0" are all refused.
bool isWholeNumber(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// `text` holds digits only. Any length: a long run of digits is simply a large number.
bool isAboveLimit(const QString& text) {
    // At least one character is kept, so "000" becomes "0" and "007" becomes "7".
    int first = 0;
    while (first < text.size() - 1 && text[first] == QLatin1Char('0')) {
        ++first;
    }
    const QString digits = text.mid(first);
    // More than two significant digits counts as above without calling toInt, so even a
    // twenty-digit run never overflows. For example, "050" becomes "50" and is then compared with
    // kMaxExamCount.
    return digits.size() > 2 || digits.toInt() > kMaxExamCount;
}

}  // namespace

QString examTypeName(int position) {
    switch (position) {
        case 1:
            return QStringLiteral("单项选择题");
        case 2:
            return QStringLiteral("多项选择题");
        case 3:
            return QStringLiteral("案例分析题");
        case 4:
            return QStringLiteral("配伍选择题");
        default:
            return QString();
    }
}

QString ExamCountsCheck::message() const {
    switch (outcome) {
        case Outcome::Accepted:
            return QString();
        case Outcome::NotAWholeNumber:
            // position is 1-based, so examTypeName names the type that failed.
            return examTypeName(position) + QStringLiteral("：请填写 0 到 50 的整数");
        case Outcome::AboveLimit:
            return kAboveLimitMessage;
        case Outcome::NoQuestions:
            return kNoQuestionsMessage;
    }
    return QString();
}

ExamCountTexts readExamCounts(store::Connection& connection) {
    store::ClosingConnection closing(connection);
    store::Table table(connection, kSettingsTable);
    table.open();
    ExamCountTexts counts;
    for (table.first(); !table.eof(); table.next()) {
        // recNo is read as a 1-based row position; rows past kExamTypeCount are skipped.
        const int position = table.recNo();
        if (position == 1) {
            // Row 1 reports fg, not txs: txs of row 1 is rewritten by prepareSingleChoiceCount for
            // each exam.
            counts[0] = table.text(QStringLiteral("fg"));
        } else if (position <= kExamTypeCount) {
            counts[position - 1] = table.text(QStringLiteral("txs"));
        }
    }
    table.close();
    return counts;
}

// Entries are checked in order, each fully before the next, and the first failure wins. For
// example, {"5", "x", "99", "1"} gives NotAWholeNumber at position 2, not AboveLimit.
ExamCountsCheck checkExamCounts(const ExamCountTexts& counts) {
    for (int i = 0; i < kExamTypeCount; ++i) {
        if (!isWholeNumber(counts[i])) {
            return {ExamCountsCheck::Outcome::NotAWholeNumber, i + 1};
        }
        if (isAboveLimit(counts[i])) {
            return {ExamCountsCheck::Outcome::AboveLimit, 0};
        }
    }
    // A text comparison on purpose: "00" is a count the user typed, not the refused "0".
    const QString zero = QStringLiteral("0");
    // Only the first three types are compared, so a non-zero fourth count alone still gives
    // NoQuestions.
    if (counts[0] == zero && counts[1] == zero && counts[2] == zero) {
        return {ExamCountsCheck::Outcome::NoQuestions, 0};
    }
    return {};
}

void writeExamCounts(store::Connection& connection, const ExamCountTexts& counts) {
    store::ClosingConnection closing(connection);
    // The four counts are saved together: a failing disk leaves the settings as they were.
    store::inTransaction(connection, [&] {
        store::Table table(connection, kSettingsTable);
        table.open();
        for (table.first(); !table.eof(); table.next()) {
            const int position = table.recNo();
            // Rows past the four types are left untouched.
            if (position > kExamTypeCount) {
                break;
            }
            table.edit();
            table.fieldByName(QStringLiteral("txs")).setAsString(counts[position - 1]);
            if (position == 1) {
                // Row 1 stores the count in both columns, so fg and txs start out equal.
                table.fieldByName(QStringLiteral("fg")).setAsString(counts[0]);
            }
            table.post();
        }
        // Appends the rows the table lacks. For example, a table with two rows gets rows 3 and 4,
        // with an empty fg.
        for (int position = table.recordCount() + 1; position <= kExamTypeCount; ++position) {
            table.insert();
            table.fieldByName(QStringLiteral("txs")).setAsString(counts[position - 1]);
            table.fieldByName(QStringLiteral("fg")).setAsString(position == 1 ? counts[0] : QString());
            table.post();
        }
        table.close();
        return 0;
    });
}

void prepareSingleChoiceCount(store::Connection& connection, int titleLevelIndex) {
    store::ClosingConnection closing(connection);
    store::Table table(connection, kSettingsTable);
    table.open();
    // Without row 1 there is nowhere to put the count; the error reaches startExam.
    if (table.isEmpty()) {
        throw store::StoreError(QStringLiteral("考试参数表 ts 中没有单项选择题的设置（第 1 行）"), QString());
    }
    table.first();
    table.edit();
    // Any level other than kAssociateTitleLevel writes "0", so that level's paper gets no
    // single-choice questions.
    const QString count =
        titleLevelIndex == kAssociateTitleLevel ? table.text(QStringLiteral("fg")) : QStringLiteral("0");
    table.fieldByName(QStringLiteral("txs")).setAsString(count);
    table.post();
    table.close();
}

}  // namespace quorvex::examroom
