// search.index.20000: reading the folded copy of a bank of 20,000 questions (stems, options, explanations
// of a few hundred characters with some markup, case texts, chapter names) into memory; its floor reads
// the same rows with the same selects and folds nothing.
// search.20000: a two-term query over that copy (the result page's groups included);
// search.20000.common: two terms that every question holds, so that every text is scanned for both and the
// page is cut at 200; search.20000.stamp: the check each search makes that the bank has not changed;
// search.20000.highlight: highlighting the two terms in the stems, options and explanations of that cut
// page (up to 200 questions).
// The same measures with .1000 on a bank of 1,000 questions.

#include <sqlcipher/sqlite3.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "banktext/page_text.h"
#include "bench_bank.h"
#include "bench_common.h"
#include "search/bank_search.h"
#include "search/search_highlight.h"
#include "source_json.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/row_reader.h"
#include "synthetic_bank.h"

namespace {

using quorvex::bench::elapsedMs;
using quorvex::bench::printMeasure;
using namespace quorvex::search;

constexpr int kIndexPairs = 7;
constexpr int kSearchRuns = 31;

int fail(const char* why) {
    std::fprintf(stderr, "bench_search: %s\n", why);
    return 1;
}

// Words the texts are made of, picked by a hash of the question's number, so that a term is held by some
// questions and not others, as in a real bank.
const char* const kWords[] = {
    "高血压",   "糖尿病",   "冠心病",      "心力衰竭", "肾小球肾炎", "肝硬化", "消化性溃疡", "贫血",
    "甲状腺",   "肺炎",     "慢性阻塞性",  "哮喘",     "心律失常",   "脑卒中", "维生素B12",  "胰岛素",
    "抗生素",   "利尿剂",   "β受体阻滞剂", "钙通道",   "血小板",     "凝血",   "电解质",     "酸碱平衡",
    "病理生理", "临床表现", "诊断",        "鉴别诊断", "并发症",     "预后",   "流行病学",   "发病机制",
};
constexpr quint32 kWordCount = sizeof(kWords) / sizeof(kWords[0]);

QString word(quint32 n) {
    return QString::fromUtf8(kWords[(n * 2654435761u >> 7) % kWordCount]);
}

// An explanation of about 250 characters with the markup banks carry (bold, line breaks, references).
QString explanation(quint32 n) {
    QString text = QStringLiteral("答案解析：本题考查<b>") + word(n) + QStringLiteral("</b>的") +
                   word(n + 1) + QStringLiteral("。");
    for (quint32 k = 2; k < 9; ++k) {
        text += word(n + k) + QStringLiteral("患者常见") + word(n * k) +
                QStringLiteral("，应结合病史、体格检查及实验室检查综合判断&nbsp;；");
    }
    text += QStringLiteral("<br>故选&ldquo;正确&rdquo;答案。");
    return text;
}

QByteArray benchBankJson(const quorvex::tools::SyntheticBankShape& shape) {
    quorvex::tools::BankSource source = quorvex::tools::generateSyntheticSource(shape);
    quint32 n = 0;
    quorvex::tools::forEachNode(source.tree, [&n](quorvex::tools::SourceNode& node, int) {
        for (quorvex::tools::SourceGroup& group : node.groups) {
            for (quorvex::tools::SourceQuestion& question : group.questions) {
                ++n;
                question.content += QStringLiteral("（") + word(n + 7) + QStringLiteral("与") + word(n + 11) +
                                    QStringLiteral("）");
                question.explain = explanation(n);
                for (size_t o = 0; o < question.options.size(); ++o) {
                    question.options[o].content += word(n + static_cast<quint32>(o) * 3);
                }
            }
        }
    });
    return quorvex::tools::toJson(source, quorvex::tools::SourceIds::Omit).toJson(QJsonDocument::Compact);
}

// The floor of search.index: the same rows read with the same selects, their texts made strings, nothing
// folded or laid out.
qsizetype readSameRows(quorvex::store::Connection& connection) {
    qsizetype characters = 0;
    const auto readTexts = [&](sqlite3_stmt* stmt) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            characters += quorvex::store::columnText(stmt, column).size();
        }
    };
    for (const char* sql : {"select id, nodename, parentid, code from tree order by rowid",
                            "select id, code from qtype", "select id, treeid, qtypeid, content from readtext",
                            "select id, readtextid, content, \"explain\" from question order by rowid",
                            "select questionid, content from opinion order by rowid"}) {
        if (!quorvex::store::forEachRow(connection.engineHandle(), QByteArray(sql), readTexts, nullptr)) {
            return -1;
        }
    }
    return characters;
}

template <typename Run>
std::vector<double> timeRuns(int runs, Run run) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        if (i > 0) {  // the first run warms up
            times.push_back(elapsedMs(timer));
        }
    }
    return times;
}

bool measure(const QString& size, const quorvex::tools::SyntheticBankShape& shape) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    if (!dir.isValid() || !quorvex::bench::buildBankFromJson(benchBankJson(shape), folder)) {
        return false;
    }
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));

    BankSearchIndex index;
    quorvex::bench::PairedRuns indexRuns;
    const bool indexed = quorvex::bench::runPairs(
        [&] {
            QElapsedTimer timer;
            timer.start();
            index = BankSearchIndex::read(connection);
            return elapsedMs(timer);
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            return readSameRows(connection) > 0 ? elapsedMs(timer) : -1.0;
        },
        quorvex::bench::PairPlan{kIndexPairs, kIndexPairs * 2, 20000, 0.025}, indexRuns);
    if (!indexed) {
        return false;
    }
    quorvex::bench::printMeasureWithFloor(QStringLiteral("search.index.") + size, indexRuns);
    std::fprintf(stderr, "search.index.%s: %lld folded characters\n", qPrintable(size),
                 static_cast<long long>(index.foldedCharacters()));

    const SearchQuery typical = parseSearchQuery(QStringLiteral("高血压 并发症"));
    SearchResult result;
    printMeasure(QStringLiteral("search.") + size,
                 quorvex::bench::median(timeRuns(kSearchRuns, [&] { result = index.search(typical); })));
    std::fprintf(stderr, "search.%s: %d of %d questions found, %d shown\n", qPrintable(size),
                 result.matchedQuestions, index.questionCount(), result.shownQuestions);
    if (result.matchedQuestions == 0 || result.matchedQuestions == index.questionCount()) {
        std::fprintf(stderr, "bench_search: the typical query should find some questions, not all\n");
        return false;
    }

    const SearchQuery common = parseSearchQuery(QStringLiteral("合成试题 答案解析"));
    printMeasure(QStringLiteral("search.") + size + QStringLiteral(".common"),
                 quorvex::bench::median(timeRuns(kSearchRuns, [&] { result = index.search(common); })));
    if (result.matchedQuestions != index.questionCount()) {
        std::fprintf(stderr, "bench_search: every question should hold the common terms\n");
        return false;
    }

    BankStamp stamp;
    printMeasure(QStringLiteral("search.") + size + QStringLiteral(".stamp"),
                 quorvex::bench::median(timeRuns(kSearchRuns, [&] { stamp = readBankStamp(connection); })));

    // The page's texts of the 200 questions shown for the common query, as the page builder reads them.
    QStringList pageTexts;
    const QString questionsSql = QStringLiteral("select content, \"explain\" from question where id=?");
    for (const ResultGroup& group : result.groups) {
        for (const qint64 id : group.questionIds) {
            quorvex::store::Query question(connection);
            question.setSql(questionsSql);
            question.setParams({id});
            question.open();
            pageTexts << quorvex::banktext::pageHtml(question.text(QStringLiteral("content")))
                      << quorvex::banktext::pageHtml(question.text(QStringLiteral("explain")));
            quorvex::store::Query options(connection);
            options.setSql(QStringLiteral("select content from opinion where questionid=?"));
            options.setParams({id});
            for (options.open(); !options.eof(); options.next()) {
                pageTexts << quorvex::banktext::pageHtml(options.text(QStringLiteral("content")));
            }
        }
    }
    qsizetype highlightedLength = 0;
    printMeasure(QStringLiteral("search.") + size + QStringLiteral(".highlight"),
                 quorvex::bench::median(timeRuns(kSearchRuns, [&] {
                     for (const QString& text : pageTexts) {
                         highlightedLength += highlightSearchTerms(text, typical.terms).size();
                     }
                 })));
    connection.close();
    return highlightedLength > 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quorvex::tools::SyntheticBankShape small;
    small.roots = 1;
    small.sections = 5;
    small.chapters = 10;  // 50 chapters of 20: 1,000 questions
    if (!measure(QStringLiteral("1000"), small)) {
        return fail("the bank of 1,000 questions could not be measured");
    }
    if (!measure(QStringLiteral("20000"), quorvex::tools::SyntheticBankShape())) {
        return fail("the bank of 20,000 questions could not be measured");
    }
    return 0;
}
