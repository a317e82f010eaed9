/*
 * Turns a BankChanges record, filled by the bank comparison, into Chinese plain text for the
 * candidate. changesReport gives the full report before an update, and updateSummary gives the
 * short note after it. mentionStem and chapterPath shape the pieces the comparison stores in each
 * QuestionMention, and the private helpers format single lines. Every long list passes through
 * appendLimited, so the report stays bounded however large the bank is.
 */
#include "bankupdate/bank_changes.h"

#include <QHash>
#include <QRegularExpression>

namespace quorvex::bankupdate {

namespace {

// Joins whichever marks are set with the Chinese enumeration comma. The result is empty when
// neither mark is set, and callers test for that before adding brackets.
QString marksText(bool favourite, bool wrong) {
    QStringList marks;
    if (favourite) {
        marks.append(QStringLiteral("收藏"));
    }
    if (wrong) {
        marks.append(QStringLiteral("错题库"));
    }
    return marks.join(QStringLiteral("、"));
}

QString mentionLine(const QuestionMention& question) {
    return QStringLiteral("    [%1] 第 %2 号题：%3")
        .arg(question.chapterPath)
        .arg(question.id)
        .arg(question.stem);
}

// Only nonzero counts are named, so a chapter with 2 added and 1 removed reads "新增 2，删除 1". An
// empty path is shown as the no-chapter label.
QString chapterLine(const ChapterChanges& chapter) {
    QStringList parts;
    if (chapter.added > 0) {
        parts.append(QStringLiteral("新增 %1").arg(chapter.added));
    }
    if (chapter.changed > 0) {
        parts.append(QStringLiteral("修改 %1").arg(chapter.changed));
    }
    if (chapter.removed > 0) {
        parts.append(QStringLiteral("删除 %1").arg(chapter.removed));
    }
    if (chapter.movedIn > 0) {
        parts.append(QStringLiteral("从别的章节移入 %1").arg(chapter.movedIn));
    }
    const QString path = chapter.path.isEmpty() ? QStringLiteral("（无章节）") : chapter.path;
    return QStringLiteral("    %1：%2").arg(path, parts.join(QStringLiteral("，")));
}

// Appends at most `limit` lines of a list and one line for the rest.
template <typename List, typename Line>
void appendLimited(QStringList& lines, const List& items, int limit, Line line) {
    // With limit 50 and 53 items, 50 lines are added and then one line counting the other 3. With
    // limit 0, only the counting line is added, provided the list is not empty. A list no longer
    // than the limit gets no counting line.
    int shown = 0;
    for (const auto& item : items) {
        if (shown == limit) {
            lines.append(QStringLiteral("    ……另有 %1 项").arg(items.size() - limit));
            break;
        }
        lines.append(line(item));
        ++shown;
    }
}

}  // namespace

// Names are trimmed and blank ones dropped, so {" 一级", "", "二级 "} gives "一级 / 二级".
QString chapterPath(const QStringList& namesFromRoot) {
    QStringList names;
    for (const QString& name : namesFromRoot) {
        if (!name.trimmed().isEmpty()) {
            names.append(name.trimmed());
        }
    }
    return names.join(QStringLiteral(" / "));
}

QString mentionStem(const QString& markup) {
    // Read as text only: nothing of the markup is loaded or run.
    static const QRegularExpression kTag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression kEntity(
        QStringLiteral("&(#[0-9]{1,7}|#x[0-9a-fA-F]{1,6}|[a-zA-Z]{2,6});"));
    static const QHash<QString, QString> kNamed = {
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    // Each tag becomes a space rather than nothing, so words on either side of a tag such as <br>
    // stay apart; runs of spaces are collapsed at the end.
    QString text = QString(markup).replace(kTag, QStringLiteral(" "));
    QString decoded;
    qsizetype from = 0;
    // Entities are decoded in one pass, copying the text between matches. Decoded text is never
    // scanned again, so "a&amp;lt;b" becomes "a&lt;b", not "a<b".
    for (auto it = kEntity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += text.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        bool ok = false;
        // Numeric references are parsed as hex or decimal. A named entity gives code 0 with ok
        // false and falls through to the name table.
        const uint code = name.startsWith(QStringLiteral("#x")) ? name.mid(2).toUInt(&ok, 16)
                          : name.startsWith(QLatin1Char('#'))   ? name.mid(1).toUInt(&ok, 10)
                                                                : 0;
        // Zero, an unparsable number or a code above 0x10FFFF falls to the name table, where it is
        // absent, so "&#0;" stays as written; so does any unlisted name such as "&copy;".
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t character = code;
            decoded += QString::fromUcs4(&character, 1);
        } else {
            decoded += kNamed.value(name, match.captured(0));
        }
        from = match.capturedEnd();
    }
    // The text after the last entity is added back here, or the whole text when there were no
    // matches.
    text = decoded + text.mid(from);
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    text = text.replace(kSpace, QStringLiteral(" ")).trimmed();
    // Length is counted in UTF-16 units: a 45-unit text keeps its first 40 and gains "…".
    if (text.size() > kMentionStemLength) {
        text = text.left(kMentionStemLength) + QStringLiteral("…");
    }
    return text;
}

// The report has two headed parts, the question changes and the candidate's data, and ends with a
// line about the safety copy; lines are joined with newlines.
QString changesReport(const BankChanges& changes, int detailLimit) {
    QStringList lines;
    lines.append(QStringLiteral("科目：%1").arg(changes.subject));
    lines.append(QStringLiteral("现在的题库有 %1 道题，新题库有 %2 道题。")
                     .arg(changes.oldQuestions)
                     .arg(changes.newQuestions));
    lines.append(QString());
    lines.append(QStringLiteral("一、试题的变化"));
    // The "same" line appears only when no count changed and no chapter was renamed. A bank whose
    // only change is a rename still gets the all-zero counts line and the rename list.
    if (!changes.changesQuestions() && changes.renamedChapters.isEmpty()) {
        lines.append(QStringLiteral("    新题库的试题与现在的题库相同。"));
    } else {
        lines.append(
            QStringLiteral("    新增 %1 道，修改 %2 道（题干、选项或答案），删除 %3 道，调换章节 %4 道。")
                .arg(changes.added)
                .arg(changes.changed)
                .arg(changes.removed)
                .arg(changes.moved));
        if (!changes.chapters.isEmpty()) {
            lines.append(QStringLiteral("  各章节："));
            appendLimited(lines, changes.chapters, detailLimit, chapterLine);
        }
        if (!changes.renamedChapters.isEmpty()) {
            lines.append(QStringLiteral("  改名的章节："));
            appendLimited(lines, changes.renamedChapters, detailLimit,
                          [](const QString& rename) { return QStringLiteral("    ") + rename; });
        }
    }
    // Answer changes are listed whenever there are any. Each line carries the question's marks,
    // which the comparison takes from the old bank.
    if (!changes.answerChanges.isEmpty()) {
        lines.append(QStringLiteral("  答案有改动的题（%1 道；原来的错题和答题记录都保留，并注明答案已改）：")
                         .arg(changes.answerChanges.size()));
        appendLimited(lines, changes.answerChanges, detailLimit, [](const AnswerChange& change) {
            QString line = mentionLine(change.question) +
                           QStringLiteral("　答案 %1 → %2").arg(change.oldAnswer, change.newAnswer);
            const QString marks = marksText(change.question.favourite, change.question.wrong);
            if (!marks.isEmpty()) {
                line += QStringLiteral("（%1）").arg(marks);
            }
            return line;
        });
    }

    const CarriedData& carried = changes.carried;
    lines.append(QString());
    lines.append(QStringLiteral("二、您的数据"));
    QStringList kept;
    kept.append(QStringLiteral("收藏 %1 道题").arg(carried.favourites));
    kept.append(QStringLiteral("错题库 %1 道题").arg(carried.wrongQuestions));
    kept.append(QStringLiteral("学习记录（%1 次练习、%2 次考试）")
                    .arg(carried.historyPages)
                    .arg(carried.historyExams));
    // Exam settings and the last paper are named only when present. Favourites, wrong questions
    // and history are always named, even at zero.
    if (carried.examSettings) {
        kept.append(QStringLiteral("考试设置"));
    }
    if (carried.lastPaperRows > 0) {
        kept.append(QStringLiteral("上次的模拟试卷"));
    }
    lines.append(QStringLiteral("    全部保留：") + kept.join(QStringLiteral("，")) + QStringLiteral("。"));
    // The comparison adds a question to keptAside only when it carries a mark, so every line here
    // names at least one mark.
    if (changes.keptAside.isEmpty()) {
        lines.append(QStringLiteral("    您做过标记的题，新题库里都有。"));
    } else {
        lines.append(
            QStringLiteral(
                "    新题库已没有下面 %1 道做过标记的题。这些标记不会丢失，会另外保存在更新后的数据文件中"
                "（以后的题库如果再收入这些题，标记会自动恢复）：")
                .arg(changes.keptAside.size()));
        appendLimited(lines, changes.keptAside, detailLimit, [](const QuestionMention& question) {
            return mentionLine(question) +
                   QStringLiteral("（%1）").arg(marksText(question.favourite, question.wrong));
        });
    }
    lines.append(QString());
    lines.append(QStringLiteral(
        "更新前，现在的数据文件会先另存一份带日期的副本；更新中途出错或取消，数据文件保持原样。"));
    return lines.join(QLatin1Char('\n'));
}

// Unlike the report, the summary leaves out moves and names exam settings without checking them.
// The safety copy path is added only when one is given.
QString updateSummary(const BankChanges& changes, const QString& safetyCopyPath) {
    const CarriedData& carried = changes.carried;
    QString text = QStringLiteral(
                       "题库已更新：现在有 %1 道题（新增 %2 道，修改 %3 道，删除 %4 道）。\n"
                       "已保留收藏 %5 道题、错题库 %6 道题、%7 次练习和 %8 次考试的记录以及考试设置。")
                       .arg(changes.newQuestions)
                       .arg(changes.added)
                       .arg(changes.changed)
                       .arg(changes.removed)
                       .arg(carried.favourites)
                       .arg(carried.wrongQuestions)
                       .arg(carried.historyPages)
                       .arg(carried.historyExams);
    if (!changes.keptAside.isEmpty()) {
        text += QStringLiteral("\n新题库已没有的 %1 道题上的标记另外保存在数据文件中，没有删除。")
                    .arg(changes.keptAside.size());
    }
    if (!safetyCopyPath.isEmpty()) {
        text += QStringLiteral("\n\n原来的数据文件另存为：\n%1").arg(safetyCopyPath);
    }
    return text;
}

}  // namespace quorvex::bankupdate
