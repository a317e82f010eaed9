#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvex::bankupdate {

// Questions are matched across two builds of a bank by question id: a publisher keeps the ids of the
// questions it keeps (docs/bank-format.md). A question is changed when its stem (with the case text
// of its group), its options or its answer differ; a new explanation alone is no change.

// One question named in the report: where it is and the start of its stem as plain text.
struct QuestionMention {
    qint64 id = 0;
    QString chapterPath;  // "一级 / 二级 / 三级"
    QString stem;         // plain text, at most kMentionStemLength characters, "…" when cut
    bool favourite = false;
    bool wrong = false;  // in the wrong-question bank
};
inline constexpr int kMentionStemLength = 40;

// A question whose correct answer the new bank changes.
struct AnswerChange {
    QuestionMention question;
    QString oldAnswer;
    QString newAnswer;
};

// What changes in one chapter (of the new bank; a chapter only the old bank has is named as it was).
struct ChapterChanges {
    qint64 chapterId = 0;
    QString path;
    int added = 0;    // questions new to the bank
    int changed = 0;  // stem, options or answer differ
    int removed = 0;  // questions of this chapter the new bank no longer has
    int movedIn = 0;  // questions that were in another chapter
};

// What of the candidate's own data moves over.
struct CarriedData {
    int favourites = 0;      // favourite marks on questions the new bank keeps
    int wrongQuestions = 0;  // wrong-question bank entries on questions the new bank keeps
    int historyPages = 0;    // graded study pages in the history
    int historyExams = 0;    // handed-in papers in the history
    int lastPaperRows = 0;   // the exam room's last paper
    bool examSettings = true;
    // Every user table carried whole, with its row count ("history_page 120"), for the record.
    QStringList tables;
};

struct BankChanges {
    QString subject;  // kemu.ID of both banks (they must be of one subject)
    int oldQuestions = 0;
    int newQuestions = 0;
    int added = 0;
    int changed = 0;
    int removed = 0;
    int moved = 0;
    QVector<ChapterChanges> chapters;  // chapters with a change: new bank's tree order, then old-only ones
    QStringList renamedChapters;       // "旧名 → 新名"
    QVector<AnswerChange> answerChanges;
    // Marks on questions the new bank no longer has: kept aside in the updated file, never dropped.
    QVector<QuestionMention> keptAside;
    CarriedData carried;

    bool changesQuestions() const { return added + changed + removed + moved > 0; }
};

// The report for the candidate, in Chinese plain text: what changes, what moves over, what is kept
// aside. `detailLimit` bounds each list (chapters, answer changes, kept-aside marks); the rest is
// counted in one line.
QString changesReport(const BankChanges& changes, int detailLimit = 50);

// What an update did, in one short paragraph for the message after it: what moved over, what was
// kept aside and where the previous file is kept.
QString updateSummary(const BankChanges& changes, const QString& safetyCopyPath);

}  // namespace quorvex::bankupdate
