#include "import_marks.h"

#include "bank_file.h"
#include "bank_tool.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace quorvex::tools {

namespace {

using store::Connection;
using store::Query;

struct QuestionMarks {
    qint64 id = 0;
    bool favourite = false;
    bool wrong = false;
};

// The rows of a table the user's practice leaves behind, field by field as text.
struct TableRows {
    QString table;
    QStringList fields;
    QVector<QStringList> rows;
};

// Exam settings, the last practice result and the last exam paper.
const QStringList kHistoryTables = {QStringLiteral("ts"), QStringLiteral("fenshu"), QStringLiteral("sj")};

QString subjectOf(Connection& connection) {
    Query kemu(connection);
    kemu.setSql(QStringLiteral("select * from kemu"));
    kemu.open();
    return kemu.isEmpty() ? QString() : kemu.fieldByName(QStringLiteral("mz")).asString();
}

QVector<QuestionMarks> readMarks(Connection& connection) {
    Query marked(connection);
    marked.setSql(QStringLiteral("select id, scbt, ct from question where scbt='1' or ct='1' order by id"));
    marked.open();
    QVector<QuestionMarks> marks;
    for (marked.first(); !marked.eof(); marked.next()) {
        marks.append({marked.fieldByName(QStringLiteral("id")).asInteger(),
                      marked.fieldByName(QStringLiteral("scbt")).asString() == QLatin1String("1"),
                      marked.fieldByName(QStringLiteral("ct")).asString() == QLatin1String("1")});
    }
    return marks;
}

TableRows readTable(Connection& connection, const QString& table) {
    Query query(connection);
    query.setSql(QStringLiteral("select * from ") + table);
    query.open();
    TableRows rows{table, query.fieldNames(), {}};
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (const QString& field : rows.fields) {
            values.append(query.fieldByName(field).asString());
        }
        rows.rows.append(values);
    }
    return rows;
}

void replaceTable(Connection& connection, const TableRows& rows) {
    connection.execute(QStringLiteral("delete from ") + rows.table);
    if (rows.fields.isEmpty()) {
        return;
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(rows.table, rows.fields.join(QLatin1Char(',')),
                                 QStringList(rows.fields.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    for (const QStringList& row : rows.rows) {
        QVariantList values;
        for (const QString& value : row) {
            values.append(value);
        }
        connection.execute(sql, values);
    }
}

// A chapter is marked when one of its questions is (what the favourites and wrong-question views
// filter on).
void markChapters(Connection& connection, const QString& field) {
    connection.execute(QStringLiteral("update tree set ") + field + QStringLiteral("=''"));
    connection.execute(QStringLiteral("update tree set ") + field +
                       QStringLiteral("='1' where id in (select treeid from readtext where id in "
                                      "(select readtextid from question where ") +
                       field + QStringLiteral("='1'))"));
}

bool openBankFile(Connection& connection, const QString& path, QTextStream& err) {
    try {
        connection.setConnectionString(connectionStringForFile(path));
        connection.open();
        store::verifySchema(connection);
        return true;
    } catch (const store::StoreError& error) {
        err << "error: cannot open " << path << " as a bank: " << error.message() << Qt::endl;
        return false;
    }
}

}  // namespace

int importMarks(const QString& userPath, const QString& newBankPath, const QString& outputPath,
                QTextStream& out, QTextStream& err) {
    QVector<QuestionMarks> marks;
    QVector<TableRows> history;
    QString subject;
    {
        Connection user;
        if (!openBankFile(user, userPath, err)) {
            return kExitFailed;
        }
        try {
            subject = subjectOf(user);
            marks = readMarks(user);
            for (const QString& table : kHistoryTables) {
                history.append(readTable(user, table));
            }
        } catch (const store::StoreError& error) {
            err << "error: cannot read the marks of " << userPath << ": " << error.message() << Qt::endl;
            return kExitFailed;
        }
    }

    // The new bank is changed in a copy beside the output; the output is replaced only when all went in.
    const QString output = QFileInfo(outputPath).absoluteFilePath();
    const QString work = temporaryNameBeside(output);
    QString copyError;
    if (!copyFileReplacing(newBankPath, work, &copyError)) {
        err << "error: " << copyError << Qt::endl;
        return kExitFailed;
    }
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto discardWork = [&work] {
        Connection::releaseFile(work);
        QFile::remove(work);
    };

    int favourites = 0;
    int wrong = 0;
    QList<qint64> missing;
    {
        Connection bank;
        if (!openBankFile(bank, work, err)) {
            discardWork();
            return kExitFailed;
        }
        try {
            const QString newSubject = subjectOf(bank);
            if (newSubject != subject) {
                err << "error: " << newBankPath << " is a bank of subject '" << newSubject << "', "
                    << userPath << " of '" << subject << "': question ids do not match across subjects"
                    << Qt::endl;
                bank.close();
                discardWork();
                return kExitFailed;
            }
            bank.beginTransaction();
            for (const QuestionMarks& mark : marks) {
                const int changed =
                    bank.execute(QStringLiteral("update question set scbt=?, ct=? where id=?"),
                                 {mark.favourite ? QStringLiteral("1") : QString(),
                                  mark.wrong ? QStringLiteral("1") : QString(), mark.id});
                if (changed == 0) {
                    missing.append(mark.id);
                    continue;
                }
                favourites += mark.favourite ? 1 : 0;
                wrong += mark.wrong ? 1 : 0;
            }
            markChapters(bank, QStringLiteral("scbt"));
            markChapters(bank, QStringLiteral("ct"));
            for (const TableRows& rows : history) {
                replaceTable(bank, rows);
            }
            bank.commit();
            bank.close();
        } catch (const store::StoreError& error) {
            err << "error: cannot write the marks into " << work << ": " << error.message() << Qt::endl;
            bank.close();
            discardWork();
            return kExitFailed;
        }
    }
    Connection::releaseFile(work);

    QString renameError;
    const QString kept = output + QStringLiteral(".before-update");
    const bool replacesFile = QFileInfo::exists(output);
    if (replacesFile && !renameReplacing(output, kept, &renameError)) {
        err << "error: " << renameError << Qt::endl;
        discardWork();
        return kExitFailed;
    }
    if (!renameReplacing(work, output, &renameError)) {
        err << "error: " << renameError << Qt::endl;
        discardWork();
        return kExitFailed;
    }

    out << "imported " << favourites << " favourites and " << wrong << " wrong-question marks into " << output
        << '\n';
    if (replacesFile) {
        out << "the previous file is kept as " << kept << '\n';
    }
    if (!missing.isEmpty()) {
        QStringList ids;
        for (qint64 id : missing) {
            ids.append(QString::number(id));
        }
        out << missing.size() << " marked questions are not in the new bank (question ids "
            << ids.join(QStringLiteral(", ")) << ")\n";
    }
    out.flush();
    return kExitOk;
}

}  // namespace quorvex::tools
