#include "banktext/bank_content_check.h"

#include "banktext/markup_rules.h"
#include "banktext/page_text.h"
#include "store/connection.h"
#include "store/query.h"

#include <QDir>
#include <QSet>

namespace quorvex::banktext {

namespace {

class ContentWalk {
  public:
    ContentWalk(store::Connection& connection, const QString& pictureFolder, PictureCheck how)
        : connection_(connection), pictureFolder_(pictureFolder), how_(how) {}

    BankContentReport run() {
        plainNames(QStringLiteral("select ID from kemu"), QStringLiteral("科目名称"));
        plainNames(QStringLiteral("select kemugeshu from geshu"), QStringLiteral("题目数量"));
        plainNames(QStringLiteral("select nodename from tree"), QStringLiteral("章节名称"));
        markup(QStringLiteral("select id, title from qtype"), {QStringLiteral("title")},
               QStringLiteral("题型"));
        markup(QStringLiteral("select id, content, itemnum from readtext"),
               {QStringLiteral("content"), QStringLiteral("itemnum")}, QStringLiteral("题组"));
        markup(QStringLiteral("select id, content, \"explain\", itemnum from question"),
               {QStringLiteral("content"), QStringLiteral("explain"), QStringLiteral("itemnum")},
               QStringLiteral("试题"));
        markup(QStringLiteral("select questionid as id, content from opinion"), {QStringLiteral("content")},
               QStringLiteral("试题选项，试题"));
        markup(QStringLiteral("select tid as id, tg from sj"), {QStringLiteral("tg")},
               QStringLiteral("考试试卷，题"));
        namedPictures(QStringLiteral("select id, picurl from question"), QStringLiteral("picurl"),
                      QStringLiteral("试题"));
        namedPictures(QStringLiteral("select tid as id, tp from sj"), QStringLiteral("tp"),
                      QStringLiteral("考试试卷，题"));
        return report_;
    }

  private:
    void offend(const QString& where, const QString& problem) {
        if (report_.offendingTexts++ == 0) {
            report_.firstProblem = where + QStringLiteral("：") + problem;
        }
    }

    void plainNames(const QString& sql, const QString& what) {
        store::Query query(connection_);
        query.setSql(sql);
        query.open();
        for (; !query.eof(); query.next()) {
            const QString name = query.fieldByName(query.fieldNames().value(0)).asString();
            if (!plainNameProblem(name).isEmpty()) {
                offend(what + QStringLiteral(" %1").arg(name.left(40)),
                       QStringLiteral("名称只能是纯文字，不能含有 <、>、& 或控制字符"));
            }
        }
    }

    void markup(const QString& sql, const QStringList& fields, const QString& what) {
        store::Query query(connection_);
        query.setSql(sql);
        query.open();
        for (; !query.eof(); query.next()) {
            for (const QString& field : fields) {
                const QString text = query.text(field);
                if (!text.contains(u'<')) {
                    continue;
                }
                const MarkupScan scan = scanMarkup(text);
                const QString where = what + QStringLiteral(" %1").arg(query.text(QStringLiteral("id")));
                if (!scan.problem.isEmpty()) {
                    offend(where, scan.problem.chinese);
                    continue;
                }
                for (const QString& picture : scan.pictures) {
                    checkPicture(picture, where);
                }
            }
        }
    }

    void namedPictures(const QString& sql, const QString& field, const QString& what) {
        store::Query query(connection_);
        query.setSql(sql);
        query.open();
        for (; !query.eof(); query.next()) {
            const QString picture = query.text(field).trimmed();
            if (!picture.isEmpty()) {
                checkPicture(picture, what + QStringLiteral(" %1").arg(query.text(QStringLiteral("id"))));
            }
        }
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
