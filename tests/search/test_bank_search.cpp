// Search over real bank files: what each question's texts hold, how terms combine, which texts a page does
// not show, the result page's order against the chapter page's own reading, the cap on its size, and a
// bank that changes under the index.

#include <QtTest>

#include "bank_rows.h"
#include "mainwindow/chapter_tree.h"
#include "search/bank_search.h"
#include "store/connection.h"
#include "study/study_view.h"
#include "synthetic_bank.h"
#include "test_program_folder.h"

using namespace quorvex::search;
using quorvex::store::Connection;
using quorvex::testing::TestProgramFolder;

namespace {

// Ids out of the table's order on purpose: chapter 9 stands before chapter 5, group 31 (qtypeid 6) before
// group 30 (qtypeid 3), question 301 before 300. The chapter page orders groups by qtypeid then id and
// keeps questions in the table's order.
QByteArray fixtureJson() {
    // Besides the order, the fixture holds what the search rows need: 11 questions in all, a case
    // group (32) whose shared text belongs to both its questions, a group (33) whose option list
    // sits in the group text with no options per question, a tag splitting the explanation of 301,
    // markup and an entity in 307, and a space inside the stem of 308 for the phrase cases.
    return QByteArrayLiteral(R"json({
  "format": "quorvex-bank/1",
  "subject": { "name": "内科学", "code": "nk", "count": "12" },
  "qtypes": [
    { "id": 3, "code": 1, "title": "A1型题" },
    { "id": 6, "code": 4, "title": "X型题" },
    { "id": 10, "code": 8, "title": "A3/A4型题" },
    { "id": 11, "code": 9, "title": "B型题" }
  ],
  "examSettings": [1, 1, 1, 1],
  "tree": [
    { "id": 1, "name": "基础知识", "children": [
      { "id": 2, "name": "第一篇 心血管", "children": [
        { "id": 9, "name": "第一章 高血压", "groups": [
          { "id": 31, "qtype": 6, "questions": [
            { "id": 302, "content": "关于维生素Ｂ12的说法，正确的有",
              "options": ["参与造血", "缺乏可致贫血", "只存在于植物", "需内因子吸收"], "answer": "ABD",
              "explain": "植物性食物几乎不含维生素B12。" }
          ] },
          { "id": 30, "qtype": 3, "questions": [
            { "id": 301, "content": "高血压最常见的并发症是",
              "options": ["脑卒中", "肾衰竭", "视网膜病变", "主动脉夹层"], "answer": "A",
              "explain": "我国以<b>脑卒</b>中最为多见。" },
            { "id": 300, "content": "首选的利尿剂是", "options": ["氢氯噻嗪", "呋塞米", "螺内酯", "甘露醇"],
              "answer": "A", "explain": "噻嗪类用于轻中度高血压。" }
          ] },
          { "id": 32, "qtype": 10, "content": "患者，男，45岁，血压 160/100mmHg，伴头痛。", "questions": [
            { "id": 303, "itemnum": "1", "content": "最可能的诊断是", "options": ["原发性高血压", "嗜铬细胞瘤"],
              "answer": "A", "explain": "无继发因素。" },
            { "id": 304, "itemnum": "2", "content": "首选的检查是", "options": ["动态血压监测", "头颅CT"],
              "answer": "A", "explain": "明确血压水平。" }
          ] }
        ] },
        { "id": 5, "name": "第二章 冠心病", "groups": [
          { "id": 38, "qtype": 3, "questions": [
            { "id": 310, "content": "稳定型心绞痛的诱因多为", "options": ["劳累", "休息"], "answer": "A",
              "explain": "体力活动增加心肌耗氧。" }
          ] },
          { "id": 33, "qtype": 11, "content": "A．硝酸甘油  B．阿司匹林  C．肝素", "opnum": 3, "questions": [
            { "id": 305, "itemnum": "1", "content": "缓解心绞痛发作的是", "answer": "A", "explain": "扩张冠状动脉。" },
            { "id": 306, "itemnum": "2", "content": "抑制血小板聚集的是", "answer": "B", "explain": "抑制环氧化酶。" }
          ] },
          { "id": 34, "qtype": 3, "questions": [
            { "id": 307, "content": "<span style='color:red'>急性</span>心肌梗死最早升高的标志物是",
              "options": ["肌红蛋白", "肌钙蛋白"], "answer": "A", "explain": "A&amp;B型 肌红蛋白最早。" }
          ] }
        ] }
      ] },
      { "id": 3, "name": "第二篇 内分泌", "children": [
        { "id": 4, "name": "第三章 糖尿病", "groups": [
          { "id": 35, "qtype": 3, "questions": [
            { "id": 308, "content": "胰岛素 抵抗 是2型糖尿病的特征之一", "options": ["正确", "错误"], "answer": "A",
              "explain": "见教材。" }
          ] }
        ] }
      ] }
    ] },
    { "id": 6, "name": "专业知识", "children": [
      { "id": 7, "name": "第三篇 其他", "children": [
        { "id": 8, "name": "第四章 杂项", "groups": [
          { "id": 36, "qtype": 3, "questions": [
            { "id": 309, "content": "下列属于心血管急症的是", "options": ["主动脉夹层", "感冒"], "answer": "A",
              "explain": "见教材。" }
          ] }
        ] }
      ] }
    ] }
  ]
}
)json");
}

// "group:matched,matched group:matched" in the result's order.
// "group:question,..." per group shown; a question on the page that did not match is in brackets.
QString describe(const SearchResult& result) {
    // One token per group, joined by single spaces; a result with no groups joins to an empty
    // string, which equals the QString() that the no-match rows expect.
    QStringList groups;
    for (const ResultGroup& group : result.groups) {
        QStringList shown;
        // Every question the page shows for the group is listed, matched or not, so a case group
        // shows up whole even when only some of its questions matched.
        for (const qint64 id : group.questionIds) {
            shown.append(group.matchedQuestionIds.contains(id) ? QString::number(id)
                                                               : QStringLiteral("(%1)").arg(id));
        }
        // For example, group 32 with only 304 matched gives "32:(303),304".
        groups.append(QString::number(group.groupId) + QLatin1Char(':') + shown.join(QLatin1Char(',')));
    }
    return groups.join(QLatin1Char(' '));
}

// Parses the typed text as the search box would and searches it; capsThePageAtWholeGroups passes
// its own cap, and every other caller keeps the default.
SearchResult searchFor(const BankSearchIndex& index, const QString& typed, int cap = kShownQuestionCap) {
    return index.search(parseSearchQuery(typed), cap);
}

// The groups of the whole bank as the chapter tree and the chapter page read them, as result groups with
// every question matched.
QVector<ResultGroup> pageOrder(Connection& connection) {
    // Builds the expected result independently of the index, from the same readers the chapter
    // tree and the chapter page use, so agreement shows the search keeps their order.
    QVector<ResultGroup> groups;
    // Holds the caption of the latest level-1 row; this relies on each level-1 row coming before
    // the level-2 rows under it in the tree's order.
    QString section;
    for (const quorvex::mainwindow::TreeRow& row :
         quorvex::mainwindow::readChapterTree(connection, quorvex::study::StudyView::Exercise)) {
        // A level-1 row is a section, and its caption becomes the first part of the path of each
        // chapter below it.
        if (row.level == 1) {
            section = row.caption;
        }
        // Only level-2 rows are chapters with groups; all other rows just move on to the next row.
        if (row.level != 2) {
            continue;
        }
        // The callback runs once per group, in the chapter page's order, so groups are appended in
        // the order the page shows them.
        quorvex::study::readChapterGroups(
            connection, row.treeId, quorvex::study::StudyView::Exercise,
            [&](const quorvex::study::GroupRow& read) {
                // Chapter id and path, then the group's id; both question lists start empty and
                // are filled just below.
                ResultGroup group{row.treeId, {section, row.caption}, read.id, {}, {}};
                for (const quorvex::study::QuestionRow& question : read.questions) {
                    group.questionIds.append(question.id);
                }
                // The "第" search matches every question, so the expected result counts each shown
                // question as matched.
                group.matchedQuestionIds = group.questionIds;
                groups.append(group);
            });
    }
    return groups;
}

// Compares position by position, so the same groups in another order count as different.
bool sameGroups(const QVector<ResultGroup>& a, const QVector<ResultGroup>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].chapterId != b[i].chapterId || a[i].chapterPath != b[i].chapterPath ||
            a[i].groupId != b[i].groupId || a[i].questionIds != b[i].questionIds ||
            a[i].matchedQuestionIds != b[i].matchedQuestionIds) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Each case builds its own program folder from the fixture or a synthetic bank, so no bank is
// shared between cases.
class TestBankSearch : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // "found" is the describe() form of the result; an empty string means no group at all.
    void findsWhatQuestionsHold_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("stem") << QStringLiteral("正确的有") << QStringLiteral("31:302");
        // The stem has a full-width capital Ｂ, and the query a half-width lowercase b; both sides
        // are folded, so they meet.
        QTest::newRow("stem in full-width, query in half-width")
            << QStringLiteral("维生素b12的说法") << QStringLiteral("31:302");
        // 氢氯噻嗪 is an option of 300 only; in a plain group each question stands alone, so 301 is
        // not listed.
        QTest::newRow("option: of a plain group only the question found")
            << QStringLiteral("氢氯噻嗪") << QStringLiteral("30:300");
        // The explanation of 301 reads 脑卒 inside a bold tag followed by 中; the match spans the tag
        // because the tags are not text.
        QTest::newRow("explanation across a tag") << QStringLiteral("脑卒中最为") << QStringLiteral("30:301");
        // The case text belongs to group 32 as a whole, so it counts as held by each of 303 and
        // 304.
        QTest::newRow("case text for each question")
            << QStringLiteral("160/100") << QStringLiteral("32:303,304");
        // Full-width digits, slash and capitals fold to the half-width lowercase of "160/100mmHg".
        QTest::newRow("full-width query")
            << QStringLiteral("１６０／１００ＭＭＨＧ") << QStringLiteral("32:303,304");
        // The shared option list is group 33's own text, so both questions of the group match.
        QTest::newRow("shared option list") << QStringLiteral("硝酸甘油") << QStringLiteral("33:305,306");
        // Chapter 5 reads 38, 33, 34 in the table, but the page orders by qtypeid then id: 34 and
        // 38 have qtype 3 and 33 has qtype 11, giving 34, 38, 33.
        QTest::newRow("chapter name, groups in page order")
            << QStringLiteral("冠心病") << QStringLiteral("34:307 38:310 33:305,306");
        QTest::newRow("section name") << QStringLiteral("内分泌") << QStringLiteral("35:308");
        // 基础知识 is a root's name; only section and chapter names are searched, so nothing is found.
        QTest::newRow("a root's name is not searched") << QStringLiteral("基础知识") << QString();
        // Terms may meet in different texts of one question: the chapter name holds 第一章 and an
        // option of 300 holds 氢氯噻嗪.
        QTest::newRow("chapter name and option")
            << QStringLiteral("第一章 氢氯噻嗪") << QStringLiteral("30:300");
        // 45岁 is in the case text and 首选 only in 304's stem, so only 304 matches, yet the case is
        // shown whole with 303 in brackets.
        QTest::newRow("group text and stem: the case whole")
            << QStringLiteral("45岁 首选") << QStringLiteral("32:(303),304");
        // 利尿剂 is in 300 and 脑卒中 in 301; they share group 30 but are different questions, so no
        // question holds both.
        QTest::newRow("each term in the same question") << QStringLiteral("利尿剂 脑卒中") << QString();
        // Each term matches somewhere, but no question holds both.
        QTest::newRow("terms in different chapters") << QStringLiteral("冠心病 胰岛素") << QString();
        // A phrase in curly quotes must appear as one run, space included, as it does in 308's
        // stem.
        QTest::newRow("phrase") << QStringLiteral("“胰岛素 抵抗”") << QStringLiteral("35:308");
        // Reversed, the phrase does not appear in this order, while the same two words unquoted
        // (next row) match in any order.
        QTest::newRow("phrase in another order") << QStringLiteral("\"抵抗 胰岛素\"") << QString();
        QTest::newRow("words in another order") << QStringLiteral("抵抗 胰岛素") << QStringLiteral("35:308");
        // "color" appears only in a style attribute of 307, which is not text.
        QTest::newRow("markup is not text") << QStringLiteral("color") << QString();
        QTest::newRow("text around markup") << QStringLiteral("急性心肌") << QStringLiteral("34:307");
        // &amp; decodes to &, and the query's capital-free form matches the folded "A&B".
        QTest::newRow("reference decoded") << QStringLiteral("a&b型") << QStringLiteral("34:307");
        QTest::newRow("reference's name is not text") << QStringLiteral("amp") << QString();
        // 主动脉夹层 is an option of 301 in chapter 9 and of 309 in chapter 8; the groups come in the
        // tree's order.
        QTest::newRow("two chapters in the tree's order")
            << QStringLiteral("主动脉夹层") << QStringLiteral("30:301 36:309");
        // A half-width and an ideographic space give no terms, and an empty query finds nothing.
        QTest::newRow("blank") << QStringLiteral(" 　") << QString();
    }
    void findsWhatQuestionsHold() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestProgramFolder folder(fixtureJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const BankSearchIndex index = BankSearchIndex::read(connection);
        const SearchResult result = searchFor(index, typed);
        QCOMPARE(describe(result), found);
        // With no cap reached, every matched question is shown.
        QCOMPARE(result.matchedQuestions, result.shownMatchedQuestions);
        // Counts the ids in "found": each follows a colon or a comma, so "32:(303),304" gives 2,
        // bracketed questions included, and an empty string gives 0.
        QCOMPARE(result.shownQuestions, static_cast<int>(found.count(u',') + found.count(u':')));
        // The fixture's 11 questions stay far below the default cap, so no row is cut.
        QVERIFY(!result.isCut());
    }

    // Texts the chapter page never shows are not searched: a plain group's readtext content, options of a
    // shared-list question, groups off the tree or of a missing type.
    void leavesOutWhatNoPageShows() {
        // The changes are written to the database file before the connection opens, so the index
        // is read from the changed bank.
        TestProgramFolder folder(fixtureJson());
        // In turn: text for plain group 30, an option for 305 in a shared-list group, a group on
        // tree id 999, a group with qtypeid 77, and a new question in group 30 that the page does
        // show.
        quorvex::testing::executeOn(
            folder.databasePath(),
            {QStringLiteral("update readtext set content='组文字不显示' where id=30"),
             QStringLiteral("insert into opinion (id, questionid, code, content) values (999, 305, 'D', "
                            "'不显示的选项')"),
             QStringLiteral("insert into readtext (id, treeid, qtypeid, content) values (90, 999, 3, '')"),
             QStringLiteral("insert into question (id, readtextid, content) values (900, 90, '孤立试题')"),
             QStringLiteral("insert into readtext (id, treeid, qtypeid, content) values (91, 9, 77, '')"),
             QStringLiteral("insert into question (id, readtextid, content) values (901, 91, '无题型试题')"),
             QStringLiteral("insert into question (id, readtextid, content) values (902, 30, '同组新题')")});
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const BankSearchIndex index = BankSearchIndex::read(connection);
        // Each string lives only in a hidden place; QVERIFY2 names the string that was wrongly
        // found.
        for (const char* hidden : {"组文字不显示", "不显示的选项", "孤立试题", "无题型试题"}) {
            QVERIFY2(searchFor(index, QString::fromUtf8(hidden)).groups.isEmpty(), hidden);
        }
        // The same kind of row where a page shows it is found.
        QCOMPARE(describe(searchFor(index, QStringLiteral("同组新题"))), QStringLiteral("30:902"));
    }

    // A term every question meets (each chapter name holds 第) lists the whole bank as the chapter tree and
    // the chapter page read it, with each group's chapter and path.
    void listsTheBankInThePagesOrder() {
        TestProgramFolder folder(fixtureJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const BankSearchIndex index = BankSearchIndex::read(connection);
        // Every chapter and section name holds 第, so each question matches through its chapter.
        const SearchResult result = searchFor(index, QStringLiteral("第"));
        const QVector<ResultGroup> expected = pageOrder(connection);
        // Chapter 9 first (30, 31, 32 by qtypeid 3, 6, 10), then chapter 5 (34, 38, 33), then
        // chapter 4 and chapter 8 in the tree's order; in group 30, 301 comes before 300 in the
        // table's order.
        QCOMPARE(describe(result),
                 QStringLiteral("30:301,300 31:302 32:303,304 34:307 38:310 33:305,306 35:308 36:309"));
        // The order is also checked field by field against the readers of the chapter page, paths
        // included.
        QVERIFY(sameGroups(result.groups, expected));
        QCOMPARE(result.groups.first().chapterPath, (QStringList{"第一篇 心血管", "第一章 高血压"}));
        // All 11 questions match, as many as the index counts, so no question is left out of the
        // index.
        QCOMPARE(result.matchedQuestions, 11);
        QCOMPARE(index.questionCount(), 11);
    }

    // The cap is built from the real group sizes of the synthetic bank, so the rows do not depend
    // on how large its groups are.
    void capsThePageAtWholeGroups_data() {
        QTest::addColumn<int>(
            "groupsInCap");  // the cap: the questions of this many first groups, plus `more`
        QTest::addColumn<int>("more");
        QTest::addColumn<int>("groupsShown");
        // The cap equals the first three groups exactly, so all three fit.
        QTest::newRow("cap met exactly") << 3 << 0 << 3;
        // One question short, the third group no longer fits whole and is dropped.
        QTest::newRow("one short of a group") << 3 << -1 << 2;
        // One spare question does not fit the fourth group, so only three groups are shown.
        QTest::newRow("one over") << 3 << 1 << 3;
        // With a cap of 1, the first group is still shown whole, so a result is never empty while
        // something matches.
        QTest::newRow("a first group larger than the cap, whole") << 0 << 1 << 1;
    }
    void capsThePageAtWholeGroups() {
        QFETCH(int, groupsInCap);
        QFETCH(int, more);
        QFETCH(int, groupsShown);
        // 240 questions, every stem holding the term.
        TestProgramFolder folder(quorvex::tools::generateSyntheticBank({1, 2, 3, 40}).toJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // The whole bank in page order sets the cap and gives the prefix the result must equal.
        const QVector<ResultGroup> all = pageOrder(connection);
        // The cap is "more" plus the sizes of the first groupsInCap groups; with groups of 4
        // questions, "one short of a group" gives 4+4+4-1 = 11, which holds only two groups.
        int cap = more;
        for (int g = 0; g < groupsInCap; ++g) {
            cap += all[g].questionIds.size();
        }
        const BankSearchIndex index = BankSearchIndex::read(connection);
        const SearchResult result = searchFor(index, QStringLiteral("职业性有害因素"), cap);
        // A first group of one question would fit a cap of 1 exactly, so the last row would no
        // longer test a group larger than the cap.
        QVERIFY(all.first().questionIds.size() > 1);
        // The shown groups are exactly the leading groups of the page's order, each complete.
        QVERIFY(sameGroups(result.groups, all.mid(0, groupsShown)));
        // The matched count covers the whole bank, cut or not.
        QCOMPARE(result.matchedQuestions, 240);
        int shown = 0;
        for (const ResultGroup& group : result.groups) {
            shown += group.questionIds.size();
        }
        QCOMPARE(result.shownQuestions, shown);
        QCOMPARE(result.shownMatchedQuestions, shown);
        // Every row shows fewer than the 240 matches, so each result is cut.
        QVERIFY(result.isCut());
    }

    // The default cap of 200 and the line the page shows above the result.
    void summarisesTheResult() {
        TestProgramFolder folder(quorvex::tools::generateSyntheticBank({1, 2, 3, 40}).toJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const BankSearchIndex index = BankSearchIndex::read(connection);
        const SearchResult result = searchFor(index, QStringLiteral("职业性有害因素"));
        // The cut falls at whole group ends, so the shown count stays at or below the cap and, for
        // this bank, within 10 of it.
        QVERIFY(result.shownQuestions <= kShownQuestionCap);
        QVERIFY(result.shownQuestions > kShownQuestionCap - 10);
        // When cut, the line gives the total and the shown count and asks for more keywords.
        QCOMPARE(searchSummary(result),
                 QStringLiteral("共找到 240 题，显示前 %1 题，请输入更多关键词缩小范围")
                     .arg(result.shownQuestions));
        // A term held by a single question; uncut, the line only gives the total.
        const SearchResult few = searchFor(index, QStringLiteral("合成试题7："));
        QCOMPARE(few.matchedQuestions, 1);
        QCOMPARE(searchSummary(few), QStringLiteral("共找到 1 题"));
    }

    // The index follows the bank: added rows and a file put in the bank's place are seen at the next
    // search; a text changed in place (same rows) only after invalidate().
    void followsTheBank() {
        TestProgramFolder folder(fixtureJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Unlike BankSearchIndex, BankSearch is kept across searches on one connection, so these
        // steps show when its index is read again.
        BankSearch search(connection);
        const auto found = [&](const char* typed) {
            return describe(search.search(parseSearchQuery(QString::fromUtf8(typed))));
        };
        QCOMPARE(found("胰岛素"), QStringLiteral("35:308"));

        // A new row changes the row counts, so the next search sees it without invalidate().
        connection.execute(
            QStringLiteral("insert into question (id, readtextid, content) values (311, 35, '新增试题')"));
        QCOMPARE(found("新增试题"), QStringLiteral("35:311"));

        // An update in place keeps the counts, so the next search still uses the old index and
        // finds nothing.
        connection.execute(QStringLiteral("update question set content='改过的题干' where id=308"));
        QCOMPARE(found("改过的题干"), QString());
        // invalidate() drops the index, so the next search reads the changed text.
        search.invalidate();
        QCOMPARE(found("改过的题干"), QStringLiteral("35:308"));

        // Another file renamed over the bank (as a restore or a bank update does), rows counted the same.
        const QString other = folder.path() + QStringLiteral("other.mdb");
        QVERIFY(QFile::copy(folder.databasePath(), other));
        quorvex::testing::executeOn(
            other, {QStringLiteral("update question set content='换过的文件' where id=308")});
        // Closed first so the open connection does not hold the bank's file while another file
        // replaces it.
        connection.close();
        // POSIX rename replaces an existing target in one step, which QFile::rename refuses to do
        // when the target exists.
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(folder.databasePath()).constData()) == 0);
        // Row counts match the old bank, yet the search is expected to find the replacing file's
        // text.
        QCOMPARE(found("换过的文件"), QStringLiteral("35:308"));
    }
};

QTEST_GUILESS_MAIN(TestBankSearch)
#include "test_bank_search.moc"
