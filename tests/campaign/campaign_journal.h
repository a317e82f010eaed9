#pragma once

#include "store/connection.h"
#include "store/query.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace quorvex::testing {

// The crash campaign's journal: the program's driver writes one line before each action ("begin"), naming
// the marks the action may change, and one line after it ("done"), with every mark the bank then holds.
// The checker reads it after a kill: the marks of the last "done" line must all be in the bank, except
// those the action begun after it may have changed; and every "done" line must hold the marks of the
// one before it, except those its own "begin" line named.
//
//   begin <action> scbt:<ids> ct:<ids> note:<ids> [bank:<name>]    ids: "1,5,9", "*" (any), "-" (none)
//   done <action> scbt:<ids> ct:<ids> note:<ids> [bank:<name>]     ids: every question marked, "-" for none
//
// A question's note counts as a mark of its own: the question has one or not.
//
// When the campaign alternates between two builds of the bank, a "done" line names the build the file
// holds after the action and the "begin" line of a bank update the build it takes.

struct MarkSet {
    bool any = false;  // "*"
    QSet<qint64> ids;

    bool contains(qint64 id) const { return any || ids.contains(id); }

    QString toText() const {
        if (any) {
            return QStringLiteral("*");
        }
        if (ids.isEmpty()) {
            return QStringLiteral("-");
        }
        QList<qint64> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (const qint64 id : sorted) {
            parts.append(QString::number(id));
        }
        return parts.join(u',');
    }

    static MarkSet fromText(const QString& text) {
        MarkSet set;
        if (text == QLatin1String("*")) {
            set.any = true;
        } else if (text != QLatin1String("-")) {
            for (const QString& part : text.split(u',')) {
                set.ids.insert(part.toLongLong());
            }
        }
        return set;
    }
};

struct JournalLine {
    QString kind;  // "begin" or "done"
    QString action;
    MarkSet favourites;  // question.scbt
    MarkSet wrong;       // question.ct
    MarkSet notes;       // a row of question_note
    QString bank;        // the build of the bank, empty when the campaign has one build only

    QString toText() const {
        return kind + u' ' + action + QStringLiteral(" scbt:") + favourites.toText() +
               QStringLiteral(" ct:") + wrong.toText() + QStringLiteral(" note:") + notes.toText() +
               (bank.isEmpty() ? QString() : QStringLiteral(" bank:") + bank);
    }

    static std::optional<JournalLine> fromText(const QString& text) {
        const QStringList parts = text.trimmed().split(u' ');
        if ((parts.size() != 5 && parts.size() != 6) || !parts.at(2).startsWith(QLatin1String("scbt:")) ||
            !parts.at(3).startsWith(QLatin1String("ct:")) ||
            !parts.at(4).startsWith(QLatin1String("note:")) ||
            (parts.size() == 6 && !parts.at(5).startsWith(QLatin1String("bank:")))) {
            return std::nullopt;
        }
        return JournalLine{parts.at(0),
                           parts.at(1),
                           MarkSet::fromText(parts.at(2).mid(5)),
                           MarkSet::fromText(parts.at(3).mid(3)),
                           MarkSet::fromText(parts.at(4).mid(5)),
                           parts.size() == 6 ? parts.at(5).mid(5) : QString()};
    }
};

struct QuestionMarks {
    qint64 id = 0;
    bool favourite = false;  // question.scbt
    bool wrong = false;      // question.ct
    bool noted = false;      // a note in question_note
};

// The marks of every question, wherever the file keeps them: on the question, or, for a question the
// bank no longer has, in kept_aside_mark, where a bank update put them and from where the next update
// that has the question again brings them back; and every note, whether the bank has its question or
// not. What the driver journals and what the checker reads.
inline QVector<QuestionMarks> marksIn(store::Connection& connection) {
    store::Query keptAside(connection);
    keptAside.setSql(QStringLiteral(
        "select count(*) as n from sqlite_master where type='table' and name='kept_aside_mark'"));
    keptAside.open();
    const bool withKeptAside = keptAside.fieldByName(QStringLiteral("n")).asInteger() > 0;
    keptAside.close();
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select id, case when scbt='1' then 1 else 0 end as favourite, "
                       "case when ct='1' then 1 else 0 end as wrong from question") +
        (withKeptAside
             ? QStringLiteral(" union all select question_id as id, "
                              "max(case when favourite='1' then 1 else 0 end) as favourite, "
                              "max(case when wrong='1' then 1 else 0 end) as wrong "
                              "from kept_aside_mark where question_id not in (select id from question) "
                              "group by question_id")
             : QString()));
    query.open();
    QVector<QuestionMarks> marks;
    for (query.first(); !query.eof(); query.next()) {
        marks.append({query.fieldByName(QStringLiteral("id")).asInteger(),
                      query.fieldByName(QStringLiteral("favourite")).asInteger() == 1,
                      query.fieldByName(QStringLiteral("wrong")).asInteger() == 1, false});
    }
    query.close();
    store::Query noteTable(connection);
    noteTable.setSql(QStringLiteral(
        "select count(*) as n from sqlite_master where type='table' and name='question_note'"));
    noteTable.open();
    const bool withNotes = noteTable.fieldByName(QStringLiteral("n")).asInteger() > 0;
    noteTable.close();
    if (withNotes) {
        QHash<qint64, int> at;
        for (int i = 0; i < marks.size(); ++i) {
            at.insert(marks.at(i).id, i);
        }
        store::Query noted(connection);
        noted.setSql(QStringLiteral("select question_id from question_note"));
        noted.open();
        for (noted.first(); !noted.eof(); noted.next()) {
            const qint64 id = noted.fieldByName(QStringLiteral("question_id")).asInteger();
            if (!at.contains(id)) {
                at.insert(id, static_cast<int>(marks.size()));
                marks.append({id, false, false, false});
            }
            marks[at.value(id)].noted = true;
        }
        noted.close();
    }
    return marks;
}

// Folder and file names the driver and the checker share.
inline const QString kBackupFolder = QStringLiteral("backups");
inline const QString kBackupMarker = QStringLiteral("Quorvex医药软件数据备份");
inline const QByteArray kReadyLine = "ready";

}  // namespace quorvex::testing
