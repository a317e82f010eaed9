/*
 * Turns the addresses a question page navigates to into commands, and does the database and script
 * work those commands need. parsePageCommand and commandQuestionId both take the id as the text
 * between the 11-character prefix and the final character, and both rely on wholeNumber to accept
 * only plain digits. toggleFavourite reopens the connection before it reads and flips the
 * question's scbt field. allAnswersScript builds the page script behind the show-all and hide-all
 * buttons.
 */
#include "study/page_command.h"

#include "store/connection.h"
#include "store/query.h"

namespace quorvex::study {

namespace {

// "http://scbt" and "http://ctfk" are 11 characters long.
constexpr int kCommandPrefixLength = 11;
// Ids are whole numbers of the bank; 18 digits always fit in qint64.
constexpr int kLongestId = 18;

// Accepts only 1 to 18 ASCII digits, so toLongLong cannot overflow: 18 nines is below the qint64
// maximum of about 9.22e18. Signs, spaces and empty text give nothing; for example "12a" gives
// nothing and "0042" gives 42.
std::optional<qint64> wholeNumber(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestId) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return text.toLongLong();
}

}  // namespace

PageCommand parsePageCommand(const QString& address) {
    PageCommand command;
    // Both flags come from a plain search of the whole address, so one address can set both; the
    // id is still cut at the fixed position.
    command.reportsError = address.contains(QLatin1String("ctfk"));
    command.togglesFavourite = address.contains(QLatin1String("scbt"));
    if ((command.reportsError || command.togglesFavourite) && address.size() > kCommandPrefixLength + 1) {
        command.questionId =
            wholeNumber(address.mid(kCommandPrefixLength, address.size() - kCommandPrefixLength - 1));
    }
    return command;
}

std::optional<qint64> commandQuestionId(const QString& address, QLatin1String name) {
    const QString prefix = QStringLiteral("http://") + name;
    if (prefix.size() != kCommandPrefixLength || !address.startsWith(prefix) ||
        !address.endsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return wholeNumber(address.mid(kCommandPrefixLength, address.size() - kCommandPrefixLength - 1));
}

bool questionExists(store::Connection& connection, qint64 questionId) {
    store::Query question(connection);
    question.setSql(QStringLiteral("select id from question where id=?"));
    question.setParams({questionId});
    question.open();
    return !question.isEmpty();
}

std::optional<bool> toggleFavourite(store::Connection& connection, qint64 questionId) {
    connection.close();
    connection.open();
    store::Query question(connection);
    question.setSql(QStringLiteral("select * from question where id=?"));
    question.setParams({questionId});
    question.open();
    if (question.isEmpty()) {
        return std::nullopt;
    }
    question.edit();
    // Any value other than "1", including an empty or null field, counts as unmarked and becomes
    // "1"; "1" becomes an empty string.
    const bool nowFavourite = question.text(QStringLiteral("scbt")) != QLatin1String("1");
    question.fieldByName(QStringLiteral("scbt")).setAsString(nowFavourite ? QStringLiteral("1") : QString());
    question.post();
    question.close();
    return nowFavourite;
}

// The regular expression keeps only ids that are "xs" followed by digits, so the page's other
// buttons are never clicked; the script's result is the number of buttons it clicked.
QString allAnswersScript(bool show) {
    const QString caption = show ? QStringLiteral("显示答案") : QStringLiteral("隐藏答案");
    // Collected first: a click flips the caption, so the list must not be read while clicking.
    return QStringLiteral(
               "(function () {"
               " var buttons = document.querySelectorAll('input[id^=\"xs\"]');"
               " var closed = [];"
               " for (var i = 0; i < buttons.length; i++) {"
               "  if (/^xs[0-9]+$/.test(buttons[i].id) && buttons[i].value === '%1') closed.push(buttons[i]);"
               " }"
               " for (var k = 0; k < closed.length; k++) closed[k].click();"
               " return closed.length;"
               "})();")
        .arg(caption);
}

}  // namespace quorvex::study
