// How a chapter page reads and answers in the real page view with the program's page file: questions
// are compact enough to see several at once, and an option is ticked by its input or its own text only.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "study/page_markup.h"
#include "study/page_view.h"

using quorvex::study::GroupRow;
using quorvex::study::OptionRow;
using quorvex::study::PageMarkupWriter;
using quorvex::study::PageView;
using quorvex::study::QuestionRow;

namespace {

// The page view's size in the main window as it opens on a 1280 x 900 screen.
const QSize kMainPageSize(759, 574);

// A code-1 group of single-choice questions with five options each, texts of a usual length.
GroupRow singleChoiceGroup(int questions) {
    GroupRow group;
    group.id = 1;
    group.typeCode = 1;
    group.typeTitle = QStringLiteral("A1型题：单句型最佳选择题");
    const QStringList options = {QStringLiteral("肺通气功能障碍"), QStringLiteral("肺换气功能障碍"),
                                 QStringLiteral("组织细胞利用氧障碍"), QStringLiteral("血红蛋白携氧能力下降"),
                                 QStringLiteral("以上都不是")};
    for (int q = 0; q < questions; ++q) {
        QuestionRow question;
        question.id = 101 + q;
        question.content = QStringLiteral("长期接触矽尘的工人出现进行性呼吸困难，其最主要的病理生理基础是");
        question.answer = QStringLiteral("A");
        question.explain = QStringLiteral("矽肺以肺间质纤维化为主。");
        for (int o = 0; o < options.size(); ++o) {
            question.options.append(
                OptionRow{1000 + q * 10 + o, question.id, QString(QChar(u'A' + o)), options.at(o)});
        }
        group.questions.append(question);
    }
    return group;
}

}  // namespace

class TestPageLayout : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private:
    QTemporaryDir root_;
    std::unique_ptr<PageView> view_;

    QVariant page(const QString& script) { return view_->runScript(script); }

    // Four questions on a fresh page: loose in the body, or in parts of the page with the second
    // question (the one clicked) beginning the second part, as a long page is written.
    void showQuestions(bool inParts) {
        QVERIFY(view_->loadPageFile(root_.filePath(QStringLiteral("ty.html"))));
        PageMarkupWriter writer;
        const QStringList fragments = writer.groupFragments(singleChoiceGroup(4));
        if (inParts) {
            view_->startPart();
        }
        bool firstRuleSeen = false;
        for (const QString& fragment : fragments) {
            view_->appendFragment(fragment);
            if (inParts && !firstRuleSeen && fragment == QLatin1String("<hr>")) {
                firstRuleSeen = true;
                view_->startPart();
            }
        }
        view_->flush();
        // A part is drawn, and so can be clicked, from the frame after the one that found it on screen.
        QVERIFY(view_->waitForPaint(5000));
        QVERIFY(view_->waitForPaint(5000));
        QCOMPARE(page(QStringLiteral("document.querySelectorAll('div.qvPart').length")).toInt(),
                 inParts ? 2 : 0);
        // Counts the clicks that reach the page, before any handler of the page sees them.
        page(
            QStringLiteral("window.clicksSeen=0;document.addEventListener('click',"
                           "function(){++window.clicksSeen;},true);"));
        inParts_ = inParts;
    }
    bool inParts_ = false;

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        const QString pageFile = root_.filePath(QStringLiteral("ty.html"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEX_SOURCE_DIR "/resources/program/ty.html"), pageFile));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEX_SOURCE_DIR "/resources/program/ty.js"),
                            root_.filePath(QStringLiteral("ty.js"))));
        view_ = std::make_unique<PageView>();
        view_->setContentRoot(root_.path());
        view_->resize(kMainPageSize);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        showQuestions(false);
    }

    void cleanupTestCase() { view_.reset(); }

    // From one stem to the next: a single-choice question with five options takes at most a third of
    // the page's height, and its options sit on consecutive lines, no blank line between them.
    void aQuestionTakesAThirdOfThePage() {
        const QVariantList measures =
            page(QStringLiteral("(function(){var a=document.getElementById('fan101').getBoundingClientRect();"
                                "var b=document.getElementById('fan102').getBoundingClientRect();"
                                "var o=[1000,1001].map(function(id){return document.getElementById(''+id)"
                                ".getBoundingClientRect().top;});"
                                "var line=parseFloat(getComputedStyle(document.body).lineHeight);"
                                "return [b.top-a.top, window.innerHeight, o[1]-o[0], line];})()"))
                .toList();
        QCOMPARE(measures.size(), 4);
        const double questionHeight = measures.at(0).toDouble();
        const double pageHeight = measures.at(1).toDouble();
        const double optionPitch = measures.at(2).toDouble();
        const double lineHeight = measures.at(3).toDouble();
        QVERIFY2(
            questionHeight > 0 && questionHeight <= pageHeight / 3,
            qPrintable(QStringLiteral("question %1 px of a %2 px page").arg(questionHeight).arg(pageHeight)));
        QVERIFY2(
            optionPitch < 1.5 * lineHeight,
            qPrintable(
                QStringLiteral("options %1 px apart, lines are %2 px").arg(optionPitch).arg(lineHeight)));
        // Still easy to hit: the input is not smaller than the text beside it.
        const QVariantList input =
            page(QStringLiteral("(function(){var r=document.getElementById('1000')"
                                ".getBoundingClientRect();return [r.width,r.height];})()"))
                .toList();
        QVERIFY(input.at(0).toDouble() >= 14 && input.at(1).toDouble() >= 14);
    }

    // Real mouse clicks on the second question's option C: on the input or on its text it is ticked;
    // beside the text, in the empty rest of the line, or between two lines, nothing is.
    void whatAClickTicks_data() {
        QTest::addColumn<QString>("where");  // a script giving the point [x, y] in the page
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("inParts");
        const QString textBox = QStringLiteral(
            "var t=document.getElementById('1012').nextSibling;var r=document.createRange();"
            "r.selectNodeContents(t);var b=r.getBoundingClientRect();");
        for (const bool inParts : {false, true}) {
            const auto row = [inParts](const char* name) {
                return QString::fromLatin1(name) + (inParts ? QStringLiteral(", page in parts") : QString());
            };
            QTest::newRow(qPrintable(row("on the input")))
                << QStringLiteral(
                       "var b=document.getElementById('1012').getBoundingClientRect();"
                       "[b.left+b.width/2,b.top+b.height/2]")
                << true << inParts;
            QTest::newRow(qPrintable(row("on its text")))
                << textBox + QStringLiteral("[b.left+b.width/2,b.top+b.height/2]") << true << inParts;
            QTest::newRow(qPrintable(row("just right of its text")))
                << textBox + QStringLiteral("[b.right+12,b.top+b.height/2]") << false << inParts;
            QTest::newRow(qPrintable(row("far right on its line")))
                << textBox + QStringLiteral("[b.right+300,b.top+b.height/2]") << false << inParts;
        }
    }
    void whatAClickTicks() {
        QFETCH(QString, where);
        QFETCH(bool, ticked);
        QFETCH(bool, inParts);
        if (inParts != inParts_) {
            showQuestions(inParts);
        }
        page(
            QStringLiteral("Array.from(document.querySelectorAll('input:checked')).forEach("
                           "function(i){i.checked=false;});window.scrollTo(0,0);"));
        const QVariantList point =
            page(QStringLiteral("(function(){") + where.left(where.lastIndexOf(u'[')) +
                 QStringLiteral("return ") + where.mid(where.lastIndexOf(u'[')) + QStringLiteral(";})()"))
                .toList();
        QCOMPARE(point.size(), 2);
        const QPoint at(qRound(point.at(0).toDouble()), qRound(point.at(1).toDouble()));
        QVERIFY(QRect(QPoint(0, 0), view_->size()).contains(at));
        const int clicksBefore = page(QStringLiteral("window.clicksSeen")).toInt();
        QWidget* target = view_->focusProxy() != nullptr ? view_->focusProxy() : view_.get();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        // The click travels to the page; once it is there, its handlers have run.
        QTRY_VERIFY_WITH_TIMEOUT(page(QStringLiteral("window.clicksSeen")).toInt() > clicksBefore, 5000);
        QCOMPARE(page(QStringLiteral("Array.from(document.querySelectorAll('input:checked'))"
                                     ".map(function(i){return i.id;}).join()"))
                     .toString(),
                 ticked ? QStringLiteral("1012") : QString());
    }
};

QTEST_MAIN(TestPageLayout)
#include "test_page_layout.moc"
