#include "paper_drawer.h"

#include <QStringList>

#include "examroom/paper_marks.h"
#include "examroom/paper_walk.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::examroom {

namespace {

QString groupTypeList(PaperType type) {
    QStringList ids;
    for (int id : groupTypesOf(type)) {
        ids.append(QString::number(id));
    }
    return ids.join(QLatin1Char(','));
}

QVector<qint64> selectIds(store::Connection& connection, const QString& sql, const QVariantList& params) {
    store::Query query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    QVector<qint64> ids;
    ids.reserve(query.recordCount());
    for (; !query.eof(); query.next()) {
        ids.append(query.integer(QStringLiteral("id")));
    }
    return ids;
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

QVector<PaperRow> PaperDrawer::draw(const PaperCounts& counts) {
    QVector<PaperRow> paper;
    nextNumber_ = 1;
    connection_.beginTransaction();
    try {
        relabelBank();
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
    return paper;
}

void PaperDrawer::relabelBank() {
    // One statement per paper type; questions of other groups keep their lx. Rows that already hold the
    // code are left alone, so after the first exam only the letters of the last matching groups are
    // written again.
    for (PaperType type : kPaperTypes) {
        connection_.execute(
            QStringLiteral("update question set lx=? where ifnull(lx,'')<>? and readtextid in "
                           "(select id from readtext where qtypeid in (") +
                groupTypeList(type) + QStringLiteral("))"),
            {paperTypeCode(type), paperTypeCode(type)});
    }
}

void PaperDrawer::drawQuestions(PaperType type, int count, QVector<PaperRow>& paper) {
    // A question without options cannot be answered on the paper (and would hold up the type rule for
    // good), so only questions with options are candidates.
    const QVector<qint64> candidates =
        selectIds(connection_,
                  QStringLiteral("select id from question where lx=? and exists (select 1 from opinion where "
                                 "opinion.questionid=question.id)"),
                  {paperTypeCode(type)});
    store::Query question(connection_);
    question.setSql(QStringLiteral("select * from question where id=?"));
    for (int pick : walkPicks(candidates.size(), count, random_)) {
        question.setParams({candidates[pick]});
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
    const QVector<qint64> candidates =
        selectIds(connection_,
                  QStringLiteral("select id from readtext where qtypeid=? and ") + answerable +
                      QStringLiteral(" order by qtypeid"),
                  {groupTypesOf(type).constFirst()});
    store::Query group(connection_);
    group.setSql(QStringLiteral("select * from readtext where id=?"));
    store::Query questions(connection_);
    questions.setSql(
        QStringLiteral("select * from question where readtextid=? and exists (select 1 from "
                       "opinion where opinion.questionid=question.id)"));
    for (int pick : walkPicks(candidates.size(), count, random_)) {
        group.setParams({candidates[pick]});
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
        questions.setParams({candidates[pick]});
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
