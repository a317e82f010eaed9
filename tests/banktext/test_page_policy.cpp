// Bank text is data on the page: whatever a text holds, no script of it runs, no page command comes of it,
// nothing is fetched, and the page's own buttons still work. Each hostile text goes onto the real page
// (ty.html in the real engine) twice: as it is, where the page's policy and the view's rule for
// navigations must hold it, and through the sanitizer, as the program shows bank text.

#include "banktext/page_text.h"
#include "study/page_markup.h"
#include "study/page_script.h"
#include "study/page_view.h"
#include "support/hostile_fragments.h"
#include "support/test_program_folder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace quorvex;
using quorvex::study::PageView;

namespace {

// How long a text on the page is given to do anything on its own. A refresh of 0 s, a failed picture's
// handler and a fetch all start within a few hundred milliseconds.
constexpr int kSettleMs = 800;

// Counts what the page asks of 127.0.0.1.
class CountingServer : public QTcpServer {
  public:
    CountingServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    int connections = 0;
};

}  // namespace

class TestPagePolicy : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void hostileTextIsHeld_data();
    void hostileTextIsHeld();
    void everyPageCarriesThePolicy();
    void pageButtonsStillWork();
    void navigationWithoutCauseIsRefused();

  private:
    std::unique_ptr<PageView> openPage();
    void settle();
    QPoint centreOf(PageView& view, const QString& selector);

    std::unique_ptr<testing::TestProgramFolder> folder_;
    CountingServer server_;
    QStringList reported_;
};

void TestPagePolicy::initTestCase() {
    folder_ = std::make_unique<testing::TestProgramFolder>(testing::smallBankJson());
    QVERIFY(server_.listen(QHostAddress::LocalHost));
}

std::unique_ptr<PageView> TestPagePolicy::openPage() {
    auto view = std::make_unique<PageView>();
    view->setContentRoot(folder_->path());
    view->setNavigationHandler([this](const QString& url) {
        reported_.append(url);
        return true;
    });
    view->resize(900, 700);
    view->show();
    if (!view->loadPageFile(folder_->path() + QStringLiteral("ty.html"))) {
        return nullptr;
    }
    return view;
}

void TestPagePolicy::settle() {
    QTest::qWait(kSettleMs);
}

QPoint TestPagePolicy::centreOf(PageView& view, const QString& selector) {
    const QVariantList point =
        view.runScript(QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return[];"
                                      "e.scrollIntoView();var r=e.getBoundingClientRect();"
                                      "return[r.left+r.width/2,r.top+r.height/2];})()")
                           .arg(study::jsStringLiteral(selector)))
            .toList();
    return point.size() == 2 ? QPoint(qRound(point.at(0).toDouble()), qRound(point.at(1).toDouble()))
                             : QPoint();
}

void TestPagePolicy::hostileTextIsHeld_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("sanitized");
    const QString server = QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    for (const testing::HostileFragment& fragment : testing::hostileFragments()) {
        const QString html = testing::hostileHtml(fragment, server);
        QTest::addRow("%s, as it is", fragment.name) << html << false;
        QTest::addRow("%s, sanitized", fragment.name) << html << true;
    }
}

void TestPagePolicy::hostileTextIsHeld() {
    QFETCH(QString, html);
    QFETCH(bool, sanitized);
    auto view = openPage();
    QVERIFY(view);
    reported_.clear();
    server_.connections = 0;
    // No script of the program runs before the text has had its chance: what such a script starts counts
    // as the program's for a moment.

    view->appendFragment(QStringLiteral("<span id='fan1'>1. 题干") +
                         (sanitized ? banktext::pageHtml(html) : html) + QStringLiteral("</span>"));
    view->flush();
    settle();
    QCOMPARE(reported_, QStringList());

    // A user who clicks what the text shows (a link, a button) runs nothing either.
    for (const QString& selector : {QStringLiteral("#qvHostileLink"), QStringLiteral("#qvHostileSubmit")}) {
        const QPoint at = centreOf(*view, selector);
        if (!at.isNull()) {
            QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view.get();
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
            settle();
        }
    }
    QCOMPARE(view->runScript(QStringLiteral("document.documentElement.dataset.ran === undefined")).toBool(),
             true);
    QCOMPARE(server_.connections, 0);
    QVERIFY(view->isReady());
    QVERIFY(view->url().toLocalFile().endsWith(QStringLiteral("/ty.html")));
    if (sanitized) {
        // Shown as text: no element of it is on the page, so nothing of it covers the page either.
        QCOMPARE(
            view->runScript(QStringLiteral("document.getElementById('fan1').querySelectorAll('*').length"))
                .toInt(),
            0);
        QVERIFY(view->runScript(QStringLiteral("document.getElementById('fan1').textContent"))
                    .toString()
                    .contains(html.left(20)));
    }
}

void TestPagePolicy::everyPageCarriesThePolicy() {
    auto view = openPage();
    QVERIFY(view);
    QCOMPARE(view
                 ->runScript(QStringLiteral(
                     "document.head.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content"))
                 .toString(),
             QString::fromLatin1(study::kPagePolicy));
    // The failure page of a load, too: it is no page file of the program.
    QCOMPARE(QString::fromLatin1(study::kPagePolicy).contains(QLatin1String("script-src 'none'")), true);
}

void TestPagePolicy::pageButtonsStillWork() {
    auto view = openPage();
    QVERIFY(view);
    study::GroupRow group;
    group.typeCode = 1;
    group.typeTitle = QStringLiteral("A1型题");
    study::QuestionRow question;
    question.id = 12;
    question.content = QStringLiteral("题干");
    question.answer = QStringLiteral("B");
    question.explain = QStringLiteral("解析");
    question.options = {{1, 12, QStringLiteral("A"), QStringLiteral("甲")},
                        {2, 12, QStringLiteral("B"), QStringLiteral("乙")}};
    group.questions = {question};
    view->appendFragments(study::PageMarkupWriter().groupFragments(group));
    view->flush();

    // The answer toggle, clicked by the program's own script (show all answers does that).
    view->runScript(QStringLiteral("document.getElementById('xs12').click()"));
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('ansnote12').style.display")).toString(),
             QStringLiteral("block"));
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('xs12').value")).toString(),
             QStringLiteral("隐藏答案"));

    // The favourite button, clicked by the user: its caption turns and the command arrives.
    reported_.clear();
    const QPoint at = centreOf(*view, QStringLiteral("input[name=tolvanescbt]"));
    QVERIFY(!at.isNull());
    QWidget* target = view->focusProxy() != nullptr ? view->focusProxy() : view.get();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(reported_, QStringList{QStringLiteral("http://scbt12/")}, 5000);
    QCOMPARE(view->runScript(QStringLiteral("document.getElementsByName('tolvanescbt')[0].value")).toString(),
             QStringLiteral("取消收藏"));
}

void TestPagePolicy::navigationWithoutCauseIsRefused() {
    auto view = openPage();
    QVERIFY(view);
    // Past the time a script of the program counts for.
    QTest::qWait(1500);
    reported_.clear();
    // A script the program did not run through the view (as a text's timer would be) moves to a command.
    view->page()->runJavaScript(QStringLiteral("location.assign('http://scbt1/')"));
    settle();
    QCOMPARE(reported_, QStringList());
    // The same through the program's own script call is the program's doing.
    view->runScript(QStringLiteral("location.assign('http://scbt1/');0"));
    QTRY_COMPARE_WITH_TIMEOUT(reported_, QStringList{QStringLiteral("http://scbt1/")}, 5000);
}

QTEST_MAIN(TestPagePolicy)
#include "test_page_policy.moc"
