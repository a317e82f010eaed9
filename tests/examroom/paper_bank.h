/*
 * Builds, as compact JSON, a question bank whose size and exam settings a test chooses through
 * PaperBankShape. paperBankJson adds one group per question type, each question made by
 * paperBankQuestion with an id derived from its group, so a test can name exactly what was drawn.
 * Every group sits in a single chapter under one section under one root, and the bank also carries
 * a fixed list of six qtypes and the shape's examSettings as given. A type with a count of zero
 * gets no group at all. Nothing is shared between calls, so each call gives a fresh document.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace quorvex::testing {

// The shape of a bank for drawing papers. Ids are fixed so that a test names what was drawn:
// single-choice questions 1001, 1002 ..., multiple choice 2001 ..., case groups 301 ... with questions
// 30101, 30102 ... (items 1, 2, 3 ...), matching groups 401 ... with questions 40101 ... . Options get
// the ids question id * 10 + 1 ... (letters A to E), so option C of question 1003 has id 10033.
struct PaperBankShape {
    int singles = 5;
    int multiples = 3;
    // Zero by default, so the shared-list group 202 appears only when a test asks for it.
    int sharedListMultiples =
        0;  // multiple-choice group type 9, a shared list: questions 2101 ... without options
    int cases = 2;
    // Questions per case group; their ids are (300 + g) * 100 + k, so item 3 of the second case is
    // 302 * 100 + 3 = 30203.
    int caseItems = 3;
    int matchingGroups = 2;
    int matchingItems = 3;
    // Written as each matching group's "opnum" only; the answers still cycle A to E whatever this
    // is set to.
    int matchingLetters = 5;
    // Copied into the bank unchanged, so its length and entries are whatever the test passes.
    QJsonArray examSettings = {3, 2, 1, 1};
    // A question outside every paper type (group type 12) and the figure of the first single choice.
    bool withOtherType = true;
    // Empty means no picture; when set, it goes on question 1001 alone, independent of
    // withOtherType.
    QString firstPicture;
};

// A shape with the given numbers of each type and exam settings, the rest as by default.
inline PaperBankShape paperBankShape(int singles, int multiples, int cases, int matching,
                                     const QJsonArray& settings) {
    // Starts from the defaults, so shared-list multiples, items per case and matching group,
    // letters, the extra type and the picture keep their default values.
    PaperBankShape shape;
    shape.singles = singles;
    shape.multiples = multiples;
    shape.cases = cases;
    shape.matchingGroups = matching;
    shape.examSettings = settings;
    return shape;
}

// Content and explanation are built from the id, so every question's text differs. itemnum is
// stored as a string, and only when positive. With options, five entries get ids id * 10 + 1 to id
// * 10 + 5, so question 1003 gets 10031 to 10035.
inline QJsonObject paperBankQuestion(int id, const QString& answer, int itemnum = 0, bool options = true) {
    QJsonObject question{{"id", id},
                         {"content", QStringLiteral("题干%1").arg(id)},
                         {"answer", answer},
                         {"explain", QStringLiteral("解析%1").arg(id)}};
    if (itemnum > 0) {
        question.insert("itemnum", QString::number(itemnum));
    }
    if (options) {
        QJsonArray entries;
        for (int k = 1; k <= 5; ++k) {
            entries.append(
                QJsonObject{{"id", id * 10 + k}, {"content", QStringLiteral("选项%1-%2").arg(id).arg(k)}});
        }
        question.insert("options", entries);
    }
    return question;
}

inline QByteArray paperBankJson(const PaperBankShape& shape) {
    QJsonArray groups;
    QJsonArray singles;
    for (int i = 1; i <= shape.singles; ++i) {
        QJsonObject question = paperBankQuestion(1000 + i, QStringLiteral("A"));
        // Only the first single choice can carry the picture, and only when firstPicture is
        // non-empty.
        if (i == 1 && !shape.firstPicture.isEmpty()) {
            question.insert("picture", shape.firstPicture);
        }
        singles.append(question);
    }
    // With no singles the group 101 is left out instead of being added empty; the multiple-choice
    // group below follows the same rule.
    if (shape.singles > 0) {
        groups.append(QJsonObject{{"id", 101}, {"qtype", 3}, {"questions", singles}});
    }
    QJsonArray multiples;
    for (int i = 1; i <= shape.multiples; ++i) {
        QJsonObject question = paperBankQuestion(2000 + i, QStringLiteral("AC"));
        multiples.append(question);
    }
    if (shape.multiples > 0) {
        groups.append(QJsonObject{{"id", 201}, {"qtype", 6}, {"questions", multiples}});
    }
    // Group 202's questions are 2101, 2102 ... with item numbers 1, 2 ... and no options of their
    // own; each has answer A.
    if (shape.sharedListMultiples > 0) {
        QJsonArray listed;
        for (int i = 1; i <= shape.sharedListMultiples; ++i) {
            listed.append(paperBankQuestion(2100 + i, QStringLiteral("A"), i, false));
        }
        groups.append(QJsonObject{{"id", 202},
                                  {"qtype", 9},
                                  {"content", QStringLiteral("备选202")},
                                  {"opnum", 5},
                                  {"questions", listed}});
    }
    for (int g = 1; g <= shape.cases; ++g) {
        QJsonArray items;
        for (int k = 1; k <= shape.caseItems; ++k) {
            // Every case question has the single answer B, so a case test knows which choice
            // scores.
            QJsonObject question = paperBankQuestion((300 + g) * 100 + k, QStringLiteral("B"), k);
            items.append(question);
        }
        groups.append(QJsonObject{{"id", 300 + g},
                                  {"qtype", 10},
                                  {"content", QStringLiteral("病例%1").arg(300 + g)},
                                  {"questions", items}});
    }
    for (int g = 1; g <= shape.matchingGroups; ++g) {
        QJsonArray items;
        for (int k = 1; k <= shape.matchingItems; ++k) {
            // The answer letter cycles with the item: k = 1 gives A, k = 5 gives E, k = 6 gives
            // 'A' + 5 % 5, which is A again.
            items.append(paperBankQuestion((400 + g) * 100 + k,
                                           QString(QChar(QLatin1Char(static_cast<char>('A' + (k - 1) % 5)))),
                                           k, false));
        }
        groups.append(QJsonObject{{"id", 400 + g},
                                  {"qtype", 11},
                                  {"content", QStringLiteral("备选%1").arg(400 + g)},
                                  {"opnum", shape.matchingLetters},
                                  {"questions", items}});
    }
    // One question, 9001, in group 901 under qtype 12, which no exam setting in the default shape
    // is aimed at.
    if (shape.withOtherType) {
        QJsonObject question = paperBankQuestion(9001, QStringLiteral("A"));
        groups.append(QJsonObject{{"id", 901}, {"qtype", 12}, {"questions", QJsonArray{question}}});
    }
    // All six types are always listed, even those with no group in this bank.
    const QJsonArray qtypes{
        QJsonObject{{"id", 3}, {"code", 1}, {"title", QStringLiteral("A1型题：单句型最佳选择题")}},
        QJsonObject{{"id", 6}, {"code", 4}, {"title", QStringLiteral("X型题：多项选择题")}},
        QJsonObject{{"id", 9}, {"code", 9}, {"title", QStringLiteral("五个公用备选多个题每题一个选项9")}},
        QJsonObject{{"id", 10}, {"code", 8}, {"title", QStringLiteral("案例")}},
        QJsonObject{{"id", 11}, {"code", 9}, {"title", QStringLiteral("B型题配伍选择题")}},
        QJsonObject{{"id", 12}, {"code", 8}, {"title", QStringLiteral("阅读案例多个问题8")}}};
    // The tree is one root, holding one section, holding one chapter that holds every group.
    const QJsonObject chapter{{"id", 3}, {"name", QStringLiteral("第一章")}, {"groups", groups}};
    const QJsonObject section{
        {"id", 2}, {"name", QStringLiteral("第一篇")}, {"children", QJsonArray{chapter}}};
    const QJsonObject root{
        {"id", 1}, {"name", QStringLiteral("基础知识")}, {"children", QJsonArray{section}}};
    const QJsonObject bank{{"format", "quorvex-bank/1"},
                           {"subject", QJsonObject{{"name", "职业病"}, {"code", "zyb"}, {"count", "1"}}},
                           {"qtypes", qtypes},
                           {"examSettings", shape.examSettings},
                           {"tree", QJsonArray{root}}};
    // Compact output, no indentation; the bytes are what TestProgramFolder receives in the
    // case-rule tests.
    return QJsonDocument(bank).toJson(QJsonDocument::Compact);
}

}  // namespace quorvex::testing
