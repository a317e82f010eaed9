// The question page's features on their own: a real page view in a plain widget over a real bank, and a
// host that records what the features ask of the window around them. No main window.

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <map>

#include "common/page_host.h"
#include "common/page_state.h"
#include "practice/page_grader.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/chapter_pages.h"
#include "study/page_commands.h"
#include "study/page_view.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using quorvex::PageButton;
using quorvex::PageHost;
using quorvex::PageState;
using quorvex::UserDialogs;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Records what is asked of it; the building flag is the test's to set.
class RecordingHost : public PageHost {
  public:
    QString viewCaption() const override { return caption; }
    QString visibleViewTitle() const override { return caption; }
    void switchView(const QString& to) override { switchedTo << to; }
    void reopenChapterOnScreen() override { ++reopenRequests; }
    void setPageButtonVisible(PageButton button, bool visible) override { buttons[button] = visible; }
    bool isBuildingPage() const override { return building; }

    QString caption = quorvex::study::kExerciseCaption;
    QStringList switchedTo;
    int reopenRequests = 0;
    bool building = false;
    std::map<PageButton, bool> buttons;
};

// The features as the main window makes them, on a page view of their own.
struct PageBench {
    PageBench()
        : folder(quorvex::testing::smallBankJson()),
          connection(quorvex::store::connectionStringFor(folder.path())),
          view(new quorvex::study::PageView(&window)),
          pages(*view, connection, state, folder.path(), host),
          commands(connection, *view, dialogs, state, folder.path(), host, window),
          grader(connection, *view, dialogs, state, folder.path(), host, commands, window) {
        view->setContentRoot(folder.path());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(800, 600);
        window.show();
    }

    // The first chapter's page, complete.
    void openFirstChapter() {
        quorvex::store::Query query(connection);
        query.setSql(QStringLiteral("select id from tree where nodename like '第一章%'"));
        query.open();
        const int treeId = query.text(QStringLiteral("id")).toInt();
        connection.close();
        pages.open(treeId, quorvex::study::StudyView::Exercise);
        QCOMPARE(state.pageReady, 1);
        QCOMPARE(state.currentTreeId, QString::number(treeId));
    }

    // How many answer blocks of the page are open, and how many there are.
    QString openAnswers() const {
        return view
            ->runScript(QStringLiteral(
                "(function(){var a=Array.from(document.querySelectorAll('[id^=ansnote]'));"
                "return a.filter(function(d){return d.style.display!=='none';}).length+'/'+a.length;})()"))
            .toString();
    }

    qint64 firstQuestionId() {
        quorvex::store::Query query(connection);
        query.setSql(QStringLiteral("select min(id) as id from question"));
        query.open();
        const qint64 id = query.text(QStringLiteral("id")).toLongLong();
        connection.close();
        return id;
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    QWidget window;
    quorvex::store::Connection connection;
    PageState state;
    RecordingHost host;
    quorvex::study::PageView* view;
    quorvex::study::ChapterPages pages;
    quorvex::study::PageCommands commands;
    quorvex::practice::PageGrader grader;
};

}  // namespace

class TestPageFeatures : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // A chapter page asks for the show-all button, not the hide-all one, whatever was shown before.
    void chapterPageShowsTheShowAllButton() {
        PageBench bench;
        bench.host.buttons = {{PageButton::ShowAnswers, false}, {PageButton::HideAnswers, true}};
        bench.openFirstChapter();
        QCOMPARE(bench.host.buttons[PageButton::ShowAnswers], true);
        QCOMPARE(bench.host.buttons[PageButton::HideAnswers], false);
        QCOMPARE(bench.openAnswers(), QStringLiteral("0/3"));
    }

    // Show all and hide all touch neither a page being built (it would be marked ready half written)
    // nor the buttons; otherwise they open or close every answer and swap the two buttons.
    void answersButtons_data() {
        QTest::addColumn<bool>("building");
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("pageReady");
        QTest::addColumn<QString>("openAnswers");
        QTest::newRow("show all") << false << true << 1 << QStringLiteral("3/3");
        QTest::newRow("hide all") << false << false << 1 << QStringLiteral("0/3");
        QTest::newRow("show all while a page is built") << true << true << 0 << QStringLiteral("0/3");
        QTest::newRow("hide all while a page is built") << true << false << 0 << QStringLiteral("0/3");
    }
    void answersButtons() {
        QFETCH(bool, building);
        QFETCH(bool, show);
        QFETCH(int, pageReady);
        QFETCH(QString, openAnswers);
        PageBench bench;
        bench.openFirstChapter();
        const std::map<PageButton, bool> buttonsBefore = bench.host.buttons;
        bench.host.building = building;
        bench.state.pageReady = 0;

        show ? bench.commands.showAllAnswers() : bench.commands.hideAllAnswers();

        QCOMPARE(bench.state.pageReady, pageReady);
        QCOMPARE(bench.openAnswers(), openAnswers);
        if (building) {
            QVERIFY(bench.host.buttons == buttonsBefore);
        } else {
            QCOMPARE(bench.host.buttons[PageButton::ShowAnswers], !show);
            QCOMPARE(bench.host.buttons[PageButton::HideAnswers], show);
        }
    }

    // A favourite toggled in the favourites view has the view built again (the question may have left
    // it); in any other view the view stays.
    void favouriteToggle_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("switchedTo");
        QTest::newRow("exercise view") << quorvex::study::kExerciseCaption << QStringList{};
        QTest::newRow("favourites view")
            << quorvex::study::kFavouritesCaption << QStringList{quorvex::study::kFavouritesCaption};
        QTest::newRow("wrong-question view") << quorvex::study::kWrongQuestionsCaption << QStringList{};
    }
    void favouriteToggle() {
        QFETCH(QString, caption);
        QFETCH(QStringList, switchedTo);
        PageBench bench;
        bench.openFirstChapter();
        bench.host.caption = caption;
        const qint64 id = bench.firstQuestionId();

        QVERIFY(bench.commands.handle(QStringLiteral("http://scbt%1/").arg(id)));

        QCOMPARE(bench.dialogs.texts(), QStringList{QStringLiteral("收藏成功！")});
        QCOMPARE(bench.host.switchedTo, switchedTo);
        QCOMPARE(bench.state.skipActivateReload, 1);
        QVERIFY(!bench.connection.isOpen());
    }

    // Answering again asks first; only a yes has the window build the page on screen again, with the
    // show-all button back.
    void answerAgain_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("reopenRequests");
        QTest::newRow("agreed") << static_cast<int>(UserDialogs::Answer::Ok) << 1;
        QTest::newRow("cancelled") << static_cast<int>(UserDialogs::Answer::Cancel) << 0;
    }
    void answerAgain() {
        QFETCH(int, answer);
        QFETCH(int, reopenRequests);
        PageBench bench;
        bench.openFirstChapter();
        bench.commands.showAllAnswers();
        bench.dialogs.answers.enqueue(static_cast<UserDialogs::Answer>(answer));

        bench.grader.answerAgain();

        QCOMPARE(bench.dialogs.texts(),
                 QStringList{QStringLiteral("重新答题会清除当前所选的答案，是否继续？")});
        QCOMPARE(bench.host.reopenRequests, reopenRequests);
        QCOMPARE(bench.host.buttons[PageButton::ShowAnswers], reopenRequests == 1);
        QCOMPARE(bench.host.buttons[PageButton::HideAnswers], reopenRequests == 0);
    }
};

QTEST_MAIN(TestPageFeatures)
#include "test_page_features.moc"
