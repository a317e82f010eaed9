#include "banktext/bank_content_check.h"

#include "banktext/markup_rules.h"
#include "banktext/page_text.h"
#include "store/connection.h"
#include "store/row_reader.h"
#include "store/store_error.h"

#include <sqlcipher/sqlite3.h>
#include <QDir>
#include <QSet>
#include <functional>

namespace quorvex::banktext {

namespace {

class ContentWalk {
  public:
    ContentWalk(store::Connection& connection, const QString& pictureFolder, PictureCheck how)
        : connection_(connection), pictureFolder_(pictureFolder), how_(how) {}

    BankContentReport run() {
        // The walk reads every page of the bank once. Through the connection's large page cache it would
        // leave that cache full of texts nobody reads again (tens of megabytes on a large bank), so it
        // walks with a small one and gives the usual size back afterwards.
        int usualCacheSize = 0;
        eachRow("PRAGMA cache_size",
                [&](sqlite3_stmt* stmt) { usualCacheSize = sqlite3_column_int(stmt, 0); });
        connection_.execute(QStringLiteral("PRAGMA cache_size=%1").arg(kWalkCacheSize));
        try {
            walk();
        } catch (...) {
            connection_.execute(QStringLiteral("PRAGMA cache_size=%1").arg(usualCacheSize));
            throw;
        }
        connection_.execute(QStringLiteral("PRAGMA cache_size=%1").arg(usualCacheSize));
        return report_;
    }

  private:
    static constexpr int kWalkCacheSize = -1024;  // kB

    void walk() {
        plainNames("select ID from kemu", QStringLiteral("科目名称"));
        plainNames("select kemugeshu from geshu", QStringLiteral("题目数量"));
        plainNames("select nodename from tree", QStringLiteral("章节名称"));
        // The first column names the row, the others are its texts.
        markup("select id, title from qtype", QStringLiteral("题型"));
        markup("select id, content, itemnum from readtext", QStringLiteral("题组"));
        markup("select id, content, \"explain\", itemnum from question", QStringLiteral("试题"));
        markup("select questionid as id, content from opinion", QStringLiteral("试题选项，试题"));
        markup("select tid as id, tg from sj", QStringLiteral("考试试卷，题"));
        namedPictures("select id, picurl from question", QStringLiteral("试题"));
        namedPictures("select tid as id, tp from sj", QStringLiteral("考试试卷，题"));
    }

    void offend(const QString& where, const QString& problem) {
        if (report_.offendingTexts++ == 0) {
            report_.firstProblem = where + QStringLiteral("：") + problem;
        }
    }

    // The rows are read one at a time, never held together: on a large bank the texts of every
    // question would take hundreds of megabytes at once.
    void eachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        QString error;
        if (!store::forEachRow(connection_.engineHandle(), QByteArray(sql), row, &error)) {
            throw store::StoreError(QStringLiteral("Checking the bank's texts"), error);
        }
    }

    void plainNames(const char* sql, const QString& what) {
        eachRow(sql, [&](sqlite3_stmt* stmt) {
            const QString name = store::columnText(stmt, 0);
            if (!plainNameProblem(name).isEmpty()) {
                offend(what + QStringLiteral(" %1").arg(name.left(40)),
                       QStringLiteral("名称只能是纯文字，不能含有 <、>、& 或控制字符"));
            }
        });
    }

    void markup(const char* sql, const QString& what) {
        eachRow(sql, [&](sqlite3_stmt* stmt) {
            for (int column = 1; column < sqlite3_column_count(stmt); ++column) {
                const QString text = store::columnText(stmt, column);
                if (!text.contains(u'<')) {
                    continue;
                }
                const MarkupScan scan = scanMarkup(text);
                const QString where = what + QStringLiteral(" %1").arg(store::columnText(stmt, 0));
                if (!scan.problem.isEmpty()) {
                    offend(where, scan.problem.chinese);
                    continue;
                }
                for (const QString& picture : scan.pictures) {
                    checkPicture(picture, where);
                }
            }
        });
    }

    void namedPictures(const char* sql, const QString& what) {
        eachRow(sql, [&](sqlite3_stmt* stmt) {
            const QString picture = store::columnText(stmt, 1).trimmed();
            if (!picture.isEmpty()) {
                checkPicture(picture, what + QStringLiteral(" %1").arg(store::columnText(stmt, 0)));
            }
        });
    }

    // Each picture file is looked at once, however many questions show it.
    void checkPicture(const QString& picture, const QString& where) {
        MarkupProblem problem = picturePathProblem(picture);
        if (problem.isEmpty() && how_ != PictureCheck::Name) {
            const auto seen = pictures_.constFind(picture);
            if (seen != pictures_.constEnd()) {
                problem = *seen;
            } else {
                problem = pictureBytesProblem(QDir(pictureFolder_).filePath(picture), how_);
                pictures_.insert(picture, problem);
            }
        }
        if (!problem.isEmpty()) {
            offend(where, problem.chinese);
        }
    }

    store::Connection& connection_;
    QString pictureFolder_;
    PictureCheck how_;
    QHash<QString, MarkupProblem> pictures_;
    BankContentReport report_;
};

}  // namespace

BankContentReport checkBankContent(store::Connection& connection, const QString& pictureFolder,
                                   PictureCheck how) {
    return ContentWalk(connection, pictureFolder, how).run();
}

}  // namespace quorvex::banktext
