#pragma once

#include "banktext/picture_rules.h"

#include <QString>

namespace quorvex::store {
class Connection;
}

namespace quorvex::banktext {

// What a walk over every text of a bank file found.
struct BankContentReport {
    int offendingTexts = 0;  // texts the page shows escaped, names with markup, pictures refused
    QString firstProblem;    // the first of them, in Chinese, with where it is; empty when none
    bool isSound() const { return offendingTexts == 0; }
};

// Checks every text of the bank that reaches a page or the window: type titles, group texts, stems,
// explanations and options against the markup rules; the subject name, the question count and the
// chapter names as plain text; the last exam paper's copied stems; and every picture a question names
// or a text shows, by its name and its bytes (in the folder the pictures lie in).
BankContentReport checkBankContent(store::Connection& connection, const QString& pictureFolder,
                                   PictureCheck how);

}  // namespace quorvex::banktext
