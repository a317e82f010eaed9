/*
 * Supplies a small question bank as UTF-8 JSON for the practice-mode tests, together with the four
 * question-type titles that the tests compare grading and history rows against. modeBankJson fills
 * one question template per id and places the questions in a three-level tree: chapter node 3
 * holds a single-choice, a multiple-choice, a case and a matching group, and chapter node 4 holds
 * one single-choice group. Each group's qtype refers to an id in the qtypes list, which carries
 * the matching title.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvex::testing {

// The titles are shared constants so the JSON's qtypes and the tests' expected rows hold the same
// text; test_judgement cuts each at its first 型, giving A1, X, A3/A4 and B.
inline const QString kSingleTitle = QStringLiteral("A1型题：单句型最佳选择题");
inline const QString kMultipleTitle = QStringLiteral("X型题：多项选择题");
inline const QString kCaseTitle =
    QStringLiteral("A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，其中正确答案有一个或多个。");
inline const QString kMatchingTitle = QStringLiteral("B型题配伍选择题");

// Chapter 3 (node 2): single choices 101 (B) and 102 (C); multiple choice 111 (ACE); a case with 131 (A)
// and 132 (ABD); a matching group with 141 (C) and 142 (D). Chapter 4 (node 3): single choice 201 (A).
inline QByteArray modeBankJson() {
    // QString::arg replaces every %1 with the id, so question(101, "B", true) yields content 试题101
    // and explanation 解析101：理由在此. With withOptions false, %2 becomes empty and the "options" key
    // is left out; 141 and 142 are built this way, and their group's content lists the choices.
    const auto question = [](int id, const QString& answer, bool withOptions) {
        return QStringLiteral(R"({"id": %1, "itemnum": "1", "content": "试题%1", %2 "answer": "%3",
                                  "explain": "解析%1：理由在此"})")
            .arg(id)
            .arg(withOptions ? QStringLiteral(R"("options": ["甲", "乙", "丙", "丁", "戊"],)") : QString())
            .arg(answer);
    };
    // The first arg call fills %1 to %9 with the titles and the first five questions. The second
    // call fills the lowest placeholders still left, %10 to %12, with 141, 142 and 201.
    return QStringLiteral(R"({"format": "quorvex-bank/1",
      "subject": {"name": "职业病", "code": "zyb", "count": "9"},
      "qtypes": [{"id": 3, "code": 1, "title": "%1"}, {"id": 6, "code": 4, "title": "%2"},
                 {"id": 10, "code": 8, "title": "%3"}, {"id": 11, "code": 9, "title": "%4"}],
      "examSettings": [1, 1, 1, 1],
      "tree": [{"id": 1, "name": "基础知识", "children": [{"id": 2, "name": "第一篇", "children": [
        {"id": 3, "name": "第一章", "groups": [
          {"id": 10, "qtype": 3, "questions": [%5, %6]},
          {"id": 11, "qtype": 6, "questions": [%7]},
          {"id": 13, "qtype": 10, "content": "患者，男，45岁，接尘15年。", "questions": [%8, %9]},
          {"id": 14, "qtype": 11, "content": "A．铅  B．汞  C．苯  D．锰  E．镉", "opnum": 5,
           "questions": [%10, %11]}]},
        {"id": 4, "name": "第二章", "groups": [{"id": 20, "qtype": 3, "questions": [%12]}]}]}]}]})")
        .arg(kSingleTitle, kMultipleTitle, kCaseTitle, kMatchingTitle, question(101, "B", true),
             question(102, "C", true), question(111, "ACE", true), question(131, "A", true),
             question(132, "ABD", true))
        .arg(question(141, "C", false), question(142, "D", false), question(201, "A", true))
        .toUtf8();
}

}  // namespace quorvex::testing
