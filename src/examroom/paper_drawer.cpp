#include "paper_drawer.h"

#include <sqlcipher/sqlite3.h>

#include <QStringList>
#include <algorithm>

#include "examroom/aim_sources.h"
#include "examroom/paper_marks.h"
#include "examroom/paper_walk.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/shared_handle.h"

namespace quorvex::examroom {

namespace {

QString groupTypeList(PaperType type) {
    QStringList ids;
    for (int id : groupTypesOf(type)) {
        ids.append(QString::number(id));
    }
    return ids.join(QLatin1Char(','));
}

// The candidates of one type in the order the statement gives them: its first column the id, and for an
// aimed drawing its second the chapter (of a question: its group, whose chapter the caller looks up) and
// its third whether it is in the wrong-question bank. Read straight from the engine: a type of 8,000
// candidates is read in a few milliseconds.
struct Candidates {
    QVector<qint64> ids;
    QVector<AimCandidate> known;  // empty when drawing at random
};

Candidates readCandidates(store::Connection& connection, const QString& sql, const QVariantList& params,
                          bool aimed) {
    const QString context = QStringLiteral("Reading the paper's candidates");
    store::Statement statement = connection.sharedHandle().prepare(sql, context);
    statement.bind(params, context);
    sqlite3_stmt* row = statement.get();
    Candidates candidates;
    while (statement.step(context)) {
        candidates.ids.append(sqlite3_column_int64(row, 0));
        if (aimed) {
            candidates.known.append({sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2) != 0, 0});
        }
    }
    return candidates;
}

// The day each group of `groupType` fell due: that of its most overdue question; groups without a due
// question are left out.
QHash<qint64, qint64> groupDueDays(store::Connection& connection, int groupType,
                                   const QHash<qint64, qint64>& dueDays) {
    const QString context = QStringLiteral("Reading the groups due");
    store::Statement questions = connection.sharedHandle().prepare(
        QStringLiteral("select id, readtextid from question where readtextid in (select id from readtext "
                       "where qtypeid=?)"),
        context);
    questions.bind({groupType}, context);
    sqlite3_stmt* row = questions.get();
    QHash<qint64, qint64> groupDue;
    while (questions.step(context)) {
        const qint64 due = dueDays.value(sqlite3_column_int64(row, 0), 0);
        if (due == 0) {
            continue;
        }
        qint64& at = groupDue[sqlite3_column_int64(row, 1)];
        at = at == 0 ? due : std::min(at, due);
    }
    return groupDue;
}

}  // namespace

PaperDrawer::PaperDrawer(store::Connection& connection, RandomSource& random)
    : connection_(connection), random_(random) {}

PaperCounts PaperDrawer::readCounts() {
    store::Table settings(connection_, QStringLiteral("ts"));
    settings.open();
    PaperCounts counts{};
    for (int position = 1; position <= 4; ++position) {
        settings.setRecNo(position);
        counts[static_cast<size_t>(position - 1)] = static_cast<int>(settings.integer(QStringLiteral("txs")));
    }
    return counts;
}

QString randomInsteadNotice(PaperAim aim) {
    switch (aim) {
        case PaperAim::WrongBank:
            return QStringLiteral("错题库中没有可以组卷的试题，本次按随机组卷出题。");
        case PaperAim::DueReview:
            return QStringLiteral("今天没有到期需要复习的试题，本次按随机组卷出题。");
        case PaperAim::Random:
        case PaperAim::WeakChapters:
            break;
    }
    return QString();
}

QVector<PaperRow> PaperDrawer::draw(const PaperCounts& counts) {
    return draw(counts, PaperAim::Random, QDate()).rows;
}

DrawnPaper PaperDrawer::draw(const PaperCounts& counts, PaperAim aim, const QDate& today) {
    DrawnPaper drawn;
    QVector<PaperRow>& paper = drawn.rows;
    nextNumber_ = 1;
    aim_ = aim;
    anyPreferred_ = false;
    rates_.clear();
    chapterOfGroup_.clear();
    dueDays_.clear();
    connection_.beginTransaction();
    try {
        relabelBank();
        readAimSources(today);
        connection_.execute(QStringLiteral("delete from sj"));
        clearPaperMarks(connection_);
        for (PaperType type : kPaperTypes) {
            const int count = counts[static_cast<size_t>(paperTypeIndex(type))];
            if (count <= 0) {
                continue;
            }
            if (type == PaperType::Single || type == PaperType::Multiple) {
                drawQuestions(type, count, paper);
            } else {
                drawGroups(type, count, paper);
            }
        }
        connection_.commit();
    } catch (...) {
        connection_.rollback();
        throw;
    }
    drawn.drawnBy = aim;
    // Nothing preferred means every type took its walk over all of its candidates: a random paper.
    if ((aim == PaperAim::WrongBank || aim == PaperAim::DueReview) && !anyPreferred_) {
        drawn.drawnBy = PaperAim::Random;
        drawn.notice = randomInsteadNotice(aim);
    }
    return drawn;
}

void PaperDrawer::readAimSources(const QDate& today) {
    if (aim_ == PaperAim::WeakChapters) {
        rates_ = readChapterRates(connection_);
        chapterOfGroup_ = readGroupChapters(connection_);
    } else if (aim_ == PaperAim::DueReview) {
        dueDays_ = readDueDays(connection_, today);
    }
}

QVector<int> PaperDrawer::picksOf(int candidates, const QVector<AimCandidate>& known, int count) {
    if (aim_ == PaperAim::Random) {
        return walkPicks(candidates, count, random_);
    }
    for (const AimCandidate& candidate : known) {
        if (aimPrefers(aim_, candidate)) {
            anyPreferred_ = true;
            break;
        }
    }
    return aimedPicks(aim_, known, rates_, count, random_);
}

void PaperDrawer::relabelBank() {
    // One statement per paper type; questions of other groups keep their lx. Rows that already hold the
    // code are left alone, so after the first exam only the letters of the last matching groups are
    // written again.
    for (PaperType type : kPaperTypes) {
        // The rows to write are found in an index that holds the group and lx, without reading the
        // questions' texts: on a large bank a walk of the table itself takes most of a second.
        connection_.execute(
            QStringLiteral("update question set lx=? where rowid in (select rowid from question "
                           "where ifnull(lx,'')<>? and readtextid in "
                           "(select id from readtext where qtypeid in (") +
                groupTypeList(type) + QStringLiteral(")))"),
            {paperTypeCode(type), paperTypeCode(type)});
    }
}

void PaperDrawer::drawQuestions(PaperType type, int count, QVector<PaperRow>& paper) {
    // A question without options cannot be answered on the paper (and would hold up the type rule for
    // good), so only questions with options are candidates.
    // Each way reads only what it weighs: the group (for its chapter) for 薄弱章节, the mark for 错题组卷.
    const bool aimed = aim_ != PaperAim::Random;
    Candidates candidates =
        readCandidates(connection_,
                       QStringLiteral("select id") +
                           (aimed ? QStringLiteral(", readtextid, ") +
                                        (aim_ == PaperAim::WrongBank ? QStringLiteral("ifnull(ct,'')='1'")
                                                                     : QStringLiteral("0"))
                                  : QString()) +
                           QStringLiteral(" from question where lx=? and exists (select 1 from opinion where "
                                          "opinion.questionid=question.id)"),
                       {paperTypeCode(type)}, aimed);
    for (int i = 0; i < candidates.known.size(); ++i) {
        AimCandidate& known = candidates.known[i];
        known.chapterId = chapterOfGroup_.value(known.chapterId, 0);
        known.dueDay = dueDays_.value(candidates.ids.at(i), 0);
    }
    store::Query question(connection_);
    question.setSql(QStringLiteral("select * from question where id=?"));
    for (int pick : picksOf(static_cast<int>(candidates.ids.size()), candidates.known, count)) {
        question.setParams({candidates.ids[pick]});
        question.open();
        PaperRow row;
        row.tid = QString::number(nextNumber_++);
        row.lx = paperTypeCode(type);
        row.tg = question.text(QStringLiteral("content"));
        row.tgid = question.text(QStringLiteral("id"));
        row.da = question.text(QStringLiteral("answer"));
        row.tp = question.text(QStringLiteral("picurl"));
        insertRow(row);
        paper.append(row);
    }
}

void PaperDrawer::drawGroups(PaperType type, int count, QVector<PaperRow>& paper) {
    // As with single questions, a group with nothing to answer is no candidate: a matching group needs a
    // question, a case group a question with options; a case question without options is left out of its
    // group. Each would otherwise be a number nobody can answer, and the answered count would never
    // reach the paper size.
    const QString answerable =
        type == PaperType::Matching
            ? QStringLiteral("exists (select 1 from question where question.readtextid=readtext.id)")
            : QStringLiteral(
                  "exists (select 1 from question join opinion on opinion.questionid=question.id "
                  "where question.readtextid=readtext.id)");
    const QString candidateRows = QStringLiteral(" from readtext where qtypeid=? and ") + answerable +
                                  QStringLiteral(" order by qtypeid");
    const int groupType = groupTypesOf(type).constFirst();
    const bool aimed = aim_ != PaperAim::Random;
    Candidates candidates = readCandidates(
        connection_,
        QStringLiteral("select id") +
            (aimed ? QStringLiteral(", treeid, ") +
                         (aim_ == PaperAim::WrongBank ? QStringLiteral("exists (select 1 from question where "
                                                                       "question.readtextid=readtext.id and "
                                                                       "question.ct='1')")
                                                      : QStringLiteral("0"))
                   : QString()) +
            candidateRows,
        {groupType}, aimed);
    if (aimed && !dueDays_.isEmpty()) {
        const QHash<qint64, qint64> groupDue = groupDueDays(connection_, groupType, dueDays_);
        for (int i = 0; i < candidates.known.size(); ++i) {
            candidates.known[i].dueDay = groupDue.value(candidates.ids.at(i), 0);
        }
    }
    store::Query group(connection_);
    group.setSql(QStringLiteral("select * from readtext where id=?"));
    store::Query questions(connection_);
    questions.setSql(
        QStringLiteral("select * from question where readtextid=? and exists (select 1 from "
                       "opinion where opinion.questionid=question.id)"));
    for (int pick : picksOf(static_cast<int>(candidates.ids.size()), candidates.known, count)) {
        group.setParams({candidates.ids[pick]});
        group.open();
        const QString number = QString::number(nextNumber_++);
        const QString stem = group.text(QStringLiteral("content"));
        if (type == PaperType::Matching) {
            PaperRow row;
            row.tid = number;
            row.lx = paperTypeCode(type);
            row.alt = stem;
            row.tgid = group.text(QStringLiteral("id"));
            row.xx = group.text(QStringLiteral("opnum"));
            insertRow(row);
            paper.append(row);
            continue;
        }
        questions.setParams({candidates.ids[pick]});
        questions.open();
        for (; !questions.eof(); questions.next()) {
            PaperRow row;
            row.tid = number + QLatin1Char('.') + questions.text(QStringLiteral("itemnum"));
            row.lx = paperTypeCode(type);
            row.alt = stem;
            row.tg = questions.text(QStringLiteral("content"));
            row.tgid = questions.text(QStringLiteral("id"));
            row.da = questions.text(QStringLiteral("answer"));
            row.tp = questions.text(QStringLiteral("picurl"));
            insertRow(row);
            paper.append(row);
        }
    }
}

void PaperDrawer::insertRow(const PaperRow& row) {
    connection_.execute(
        QStringLiteral(
            "insert into sj (tid, lx, alt, tg, tgid, da, tp, xx, tjda) values (?,?,?,?,?,?,?,?,'')"),
        {row.tid, row.lx, row.alt, row.tg, row.tgid, row.da, row.tp, row.xx});
}

QVector<PaperRow> readPaper(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select * from sj"));
    query.open();
    QVector<PaperRow> paper;
    paper.reserve(query.recordCount());
    for (; !query.eof(); query.next()) {
        PaperRow row;
        row.tid = query.text(QStringLiteral("tid"));
        row.lx = query.text(QStringLiteral("lx"));
        row.alt = query.text(QStringLiteral("alt"));
        row.tg = query.text(QStringLiteral("tg"));
        row.tgid = query.text(QStringLiteral("tgid"));
        row.da = query.text(QStringLiteral("da"));
        row.tp = query.text(QStringLiteral("tp"));
        row.xx = query.text(QStringLiteral("xx"));
        row.tjda = query.text(QStringLiteral("tjda"));
        paper.append(row);
    }
    return paper;
}

}  // namespace quorvex::examroom
