/*
 * Compares the candidate's current bank database with a new one, matching questions by id, and
 * builds the BankChanges the report is written from. readBank reads each database into BankFacts:
 * the chapter tree in pre-order and, for every question, its chapter, answer, marks and a digest.
 * compareBanks walks the new ids, then the old ones, in sorted order. It counts additions,
 * changes, moves and removals per chapter, then orders the chapter entries by tree. carriedData
 * runs last and counts what of the candidate's own data moves over. A failure while streaming rows
 * is thrown as store::StoreError.
 */
#include "bankupdate/bank_compare.h"

#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/row_reader.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>

namespace quorvex::bankupdate {

namespace {

using store::Connection;
using store::Query;

struct TreeNode {
    QString name;
    qint64 parent = 0;
};

struct QuestionFacts {
    qint64 chapter = 0;
    // The answer is kept apart from the digest so an answer change can be reported on its own; a
    // question counts as changed when either one differs.
    QByteArray digest;  // case text, stem and options
    QString answer;     // trimmed
    QString stem;
    bool favourite = false;
    bool wrong = false;
};

struct BankFacts {
    QHash<qint64, TreeNode> tree;
    QVector<qint64> treeOrder;  // pre-order of the chapter tree
    QHash<qint64, QuestionFacts> questions;
};

// Rows with code "1" or no parent are roots, and the others hang under their parentid. A child
// whose parent id names no row is never reached, so it is missing from order but is still in the
// returned tree.
QHash<qint64, TreeNode> readTree(Connection& connection, QVector<qint64>* order) {
    Query rows(connection);
    rows.setSql(QStringLiteral("select id, nodename, parentid, code from tree order by rowid"));
    rows.open();
    QHash<qint64, TreeNode> tree;
    QVector<qint64> roots;
    QHash<qint64, QVector<qint64>> children;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 id = rows.integer(QStringLiteral("id"));
        const QString parentText = rows.text(QStringLiteral("parentid"));
        // An empty parentid text reads as 0, the same as having no parent.
        const qint64 parent = parentText.isEmpty() ? 0 : parentText.toLongLong();
        tree.insert(id, {rows.text(QStringLiteral("nodename")), parent});
        if (rows.text(QStringLiteral("code")) == QLatin1String("1") || parent == 0) {
            roots.append(id);
        } else {
            children[parent].append(id);
        }
    }
    // Pre-order without recursion; a node is visited once even where the links run in a circle.
    QSet<qint64> seen;
    // Roots and children are pushed in reverse so that popping from the end visits them in row
    // order: roots 1 and 2, with 3 under 1, give the order 1, 3, 2.
    QVector<qint64> stack(roots.rbegin(), roots.rend());
    while (!stack.isEmpty()) {
        const qint64 id = stack.takeLast();
        if (seen.contains(id)) {
            continue;
        }
        seen.insert(id);
        order->append(id);
        const QVector<qint64>& below = children.value(id);
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            stack.append(*it);
        }
    }
    return tree;
}

// Reads a whole bank row by row: the rows of a bank of tens of thousands of questions are not held.
void eachRow(Connection& connection, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    QString error;
    if (!store::forEachRow(connection.engineHandle(), sql, row, &error)) {
        throw store::StoreError(QStringLiteral("Cannot compare the banks"), error);
    }
}

BankFacts readBank(Connection& connection) {
    BankFacts facts;
    facts.tree = readTree(connection, &facts.treeOrder);

    QHash<qint64, QByteArray> options;
    // Ordering by questionid, then rowid, keeps each question's options in stored order, so the
    // same options give the same bytes. Each option is written as code, a separator, content and a
    // terminator, so code "A" with content "xy" differs from code "Ax" with content "y".
    eachRow(connection, "select questionid, code, content from opinion order by questionid, rowid",
            [&](sqlite3_stmt* row) {
                QByteArray& text = options[sqlite3_column_int64(row, 0)];
                text.append(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                            sqlite3_column_bytes(row, 1));
                text.append('\x1f');
                text.append(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                            sqlite3_column_bytes(row, 2));
                text.append('\x1e');
            });

    // The left join keeps questions without a case text. For them, columns 5 and 6 are NULL, which
    // SQLite returns as chapter 0 and zero bytes. A question's chapter is the treeid of its case
    // text row.
    eachRow(connection,
            "select q.id, q.content, q.answer, q.scbt, q.ct, r.treeid, r.content from question q "
            "left join readtext r on r.id=q.readtextid",
            [&](sqlite3_stmt* row) {
                const qint64 id = sqlite3_column_int64(row, 0);
                QuestionFacts question;
                question.chapter = sqlite3_column_int64(row, 5);
                question.stem = store::columnText(row, 1);
                question.answer = store::columnText(row, 2).trimmed();
                question.favourite = store::columnText(row, 3) == QLatin1String("1");
                question.wrong = store::columnText(row, 4) == QLatin1String("1");
                QCryptographicHash hash(QCryptographicHash::Sha1);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(row, 6)),
                                            sqlite3_column_bytes(row, 6)));
                // Separator bytes between the parts keep their boundaries in the hash, so moving
                // text from the stem into the case text still changes the digest.
                hash.addData(QByteArrayView("\x1d", 1));
                hash.addData(question.stem.toUtf8());
                hash.addData(QByteArrayView("\x1d", 1));
                hash.addData(options.value(id));
                question.digest = hash.result();
                facts.questions.insert(id, question);
            });
    return facts;
}

// Follows parent links up to a root. It stops at id 0, at an id not in the tree, or at one already
// seen, so a circular tree still ends. Names are prepended so the path reads from the root.
QString pathOf(const QHash<qint64, TreeNode>& tree, qint64 chapter) {
    QStringList names;
    QSet<qint64> seen;
    for (qint64 id = chapter; id != 0 && tree.contains(id) && !seen.contains(id);
         id = tree.value(id).parent) {
        seen.insert(id);
        names.prepend(tree.value(id).name);
    }
    return chapterPath(names);
}

QuestionMention mention(const BankFacts& bank, qint64 id, const QuestionFacts& facts,
                        const QuestionFacts& marks) {
    return {id, pathOf(bank.tree, facts.chapter), mentionStem(facts.stem), marks.favourite, marks.wrong};
}

// Called only with names that candidateTableNames gives and that sqlite_master lists.
int countRows(Connection& connection, const QString& table) {
    Query count(connection);
    count.setSql(QStringLiteral("select count(*) as n from ") + table);
    count.open();
    return static_cast<int>(count.integer(QStringLiteral("n")));
}

// Marks are counted from the old bank, and only on ids the new bank keeps. Marks on removed ids go
// to keptAside instead.
CarriedData carriedData(Connection& candidate, const BankFacts& oldBank, const BankFacts& newBank) {
    CarriedData carried;
    for (auto it = oldBank.questions.cbegin(); it != oldBank.questions.cend(); ++it) {
        if (newBank.questions.contains(it.key())) {
            carried.favourites += it->favourite ? 1 : 0;
            carried.wrongQuestions += it->wrong ? 1 : 0;
        }
    }
    const stats::HistorySize history = stats::readHistorySize(candidate);
    carried.historyPages = history.pages;
    carried.historyExams = history.exams;
    QSet<QString> present;
    {
        Query tables(candidate);
        tables.setSql(QStringLiteral("select name from sqlite_master where type='table'"));
        tables.open();
        for (tables.first(); !tables.eof(); tables.next()) {
            present.insert(tables.text(QStringLiteral("name")));
        }
    }
    // Each candidate table present is recorded with its row count. The count of "sj" becomes the
    // last paper's rows, and exam settings count as carried only when a "ts" table exists.
    for (const QString& table : store::candidateTableNames()) {
        if (present.contains(table)) {
            const int rows = countRows(candidate, table);
            carried.tables.append(QStringLiteral("%1 %2").arg(table).arg(rows));
            if (table == QLatin1String("sj")) {
                carried.lastPaperRows = rows;
            }
        }
    }
    carried.examSettings = present.contains(QStringLiteral("ts"));
    return carried;
}

}  // namespace

// Both banks are read whole before any counting. The subject is the ID of the candidate's first
// kemu row, or empty when the table has no rows.
BankChanges compareBanks(Connection& candidate, Connection& newBank) {
    const BankFacts oldFacts = readBank(candidate);
    const BankFacts newFacts = readBank(newBank);

    BankChanges changes;
    {
        Query kemu(candidate);
        kemu.setSql(QStringLiteral("select * from kemu"));
        kemu.open();
        changes.subject = kemu.isEmpty() ? QString() : kemu.text(QStringLiteral("ID"));
    }
    changes.oldQuestions = static_cast<int>(oldFacts.questions.size());
    changes.newQuestions = static_cast<int>(newFacts.questions.size());

    // By chapter id; a chapter only the old bank has is told under its old path.
    QHash<qint64, ChapterChanges> byChapter;
    // Creates a chapter entry on first use, taking its path from the bank passed in. Later calls
    // for the same id reuse the entry, so the first bank to name a chapter fixes its path.
    const auto chapterEntry = [&](qint64 id, const BankFacts& bank) -> ChapterChanges& {
        auto found = byChapter.find(id);
        if (found == byChapter.end()) {
            found = byChapter.insert(id, ChapterChanges{id, pathOf(bank.tree, id), 0, 0, 0, 0});
        }
        return *found;
    };

    // Sorting the ids makes the answer-change and kept-aside lists come out in id order rather
    // than hash order.
    QVector<qint64> newIds = newFacts.questions.keys().toVector();
    std::sort(newIds.begin(), newIds.end());
    for (qint64 id : newIds) {
        const QuestionFacts& now = newFacts.questions[id];
        const auto before = oldFacts.questions.constFind(id);
        if (before == oldFacts.questions.cend()) {
            ++changes.added;
            ++chapterEntry(now.chapter, newFacts).added;
            continue;
        }
        // A question can be both changed and moved. One moved into chapter 7 with a new answer
        // adds 1 to chapter 7's changed and movedIn counts and also appears in answerChanges.
        if (before->digest != now.digest || before->answer != now.answer) {
            ++changes.changed;
            ++chapterEntry(now.chapter, newFacts).changed;
        }
        if (before->chapter != now.chapter) {
            ++changes.moved;
            ++chapterEntry(now.chapter, newFacts).movedIn;
        }
        if (before->answer != now.answer) {
            changes.answerChanges.append({mention(newFacts, id, now, *before), before->answer, now.answer});
        }
    }
    QVector<qint64> oldIds = oldFacts.questions.keys().toVector();
    std::sort(oldIds.begin(), oldIds.end());
    for (qint64 id : oldIds) {
        if (newFacts.questions.contains(id)) {
            continue;
        }
        const QuestionFacts& gone = oldFacts.questions[id];
        ++changes.removed;
        // A removed question counts under its old chapter. That chapter is named by the new tree
        // when it still exists there, and by its old path otherwise.
        ++chapterEntry(gone.chapter, newFacts.tree.contains(gone.chapter) ? newFacts : oldFacts).removed;
        if (gone.favourite || gone.wrong) {
            changes.keptAside.append(mention(oldFacts, id, gone, gone));
        }
    }

    // Entries are taken out of byChapter as they are placed, so each appears once: new tree order
    // first, then old-only chapters in old tree order. A rename is an id found in both trees under
    // different names.
    for (qint64 id : newFacts.treeOrder) {
        if (byChapter.contains(id)) {
            changes.chapters.append(byChapter.take(id));
        }
        const auto before = oldFacts.tree.constFind(id);
        if (before != oldFacts.tree.cend() && before->name != newFacts.tree.value(id).name) {
            changes.renamedChapters.append(
                QStringLiteral("%1 → %2").arg(before->name, newFacts.tree.value(id).name));
        }
    }
    for (qint64 id : oldFacts.treeOrder) {
        if (byChapter.contains(id)) {
            changes.chapters.append(byChapter.take(id));
        }
    }
    // What remains, such as chapter 0 or chapters no pre-order reached, is added in QHash
    // iteration order, which is unspecified.
    for (const ChapterChanges& rest : byChapter) {
        changes.chapters.append(rest);  // questions of groups that name no chapter
    }

    changes.carried = carriedData(candidate, oldFacts, newFacts);
    return changes;
}

}  // namespace quorvex::bankupdate
