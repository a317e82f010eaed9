/*
 * Tests how the help document is chosen and what the shipped help page contains. The data-driven
 * pair builds a temporary folder, sometimes holding an empty hlp.chm. It checks that
 * helpDocumentPath returns the chm only when the file exists and the platform opens chm, and
 * help/index.html otherwise, with or without a trailing slash on the folder. The other two tests
 * read the document chosen for the program folder with chm refused. They check that its ids are
 * unique, its anchors and local links resolve, it mentions each listed function and message, and
 * it needs nothing the page view refuses.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/help_location.h"

using quorvex::mainwindow::helpDocumentPath;

namespace {

// Returns an empty string when the file cannot be opened, so the callers' isEmpty check catches a
// missing document as well as an empty one.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void choosesTheDocumentThePlatformCanOpen_data();
    void choosesTheDocumentThePlatformCanOpen();
    void shippedDocumentIsWholeAndCoversTheProgram();
    void shippedDocumentNeedsNothingThePageViewRefuses();
};

void HelpTest::choosesTheDocumentThePlatformCanOpen_data() {
    QTest::addColumn<bool>("chmPresent");
    QTest::addColumn<bool>("platformOpensChm");
    QTest::addColumn<QString>("folderSuffix");  // how the caller wrote the folder's end
    QTest::addColumn<QString>("expected");      // relative to the folder

    QTest::newRow("windows with the chm") << true << true << "/"
                                          << "hlp.chm";
    QTest::newRow("windows with the chm, folder without slash") << true << true << ""
                                                                << "hlp.chm";
    QTest::newRow("windows without the chm") << false << true << "/"
                                             << "help/index.html";
    QTest::newRow("other system with a chm") << true << false << "/"
                                             << "help/index.html";
    QTest::newRow("other system, folder without slash") << false << false << ""
                                                        << "help/index.html";
}

void HelpTest::choosesTheDocumentThePlatformCanOpen() {
    QFETCH(bool, chmPresent);
    QFETCH(bool, platformOpensChm);
    QFETCH(QString, folderSuffix);
    QFETCH(QString, expected);

    // The directory and anything written into it are removed when the test returns.
    QTemporaryDir folder;
    if (chmPresent) {
        // Opening for writing creates the file empty; only its existence matters to the choice.
        QFile chm(folder.filePath(QStringLiteral("hlp.chm")));
        QVERIFY(chm.open(QIODevice::WriteOnly));
    }
    // The folder is given with or without a trailing slash, yet the result must equal
    // folder.filePath(expected), so the function must neither double nor drop the separator.
    QCOMPARE(helpDocumentPath(folder.path() + folderSuffix, platformOpensChm), folder.filePath(expected));
}

// The build copies the help beside the program; the path the program opens must hold a document
// whose links all lead somewhere and that speaks of every button of the window.
void HelpTest::shippedDocumentIsWholeAndCoversTheProgram() {
    // Passing false makes the function return help/index.html even on Windows, the document these
    // checks are written for.
    const QString path = helpDocumentPath(QStringLiteral(QUORVEX_PROGRAM_DIR "/"), false);
    const QString html = readText(path);
    QVERIFY2(!html.isEmpty(), qPrintable(path));

    // All ids are collected before any link is checked, so an anchor may appear before or after
    // the link that names it.
    QSet<QString> ids;
    const QRegularExpression idPattern(QStringLiteral(R"re(\bid="([^"]+)")re"));
    for (auto it = idPattern.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        QVERIFY2(!ids.contains(id), qPrintable(QStringLiteral("id twice: ") + id));
        ids.insert(id);
    }
    const QRegularExpression linkPattern(QStringLiteral(R"re(\b(?:href|src)="([^"]+)")re"));
    for (auto it = linkPattern.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // A link "#usage" needs an id="usage" somewhere in the page.
        if (target.startsWith('#')) {
            QVERIFY2(ids.contains(target.mid(1)), qPrintable(QStringLiteral("no anchor for ") + target));
        } else if (!target.contains(QLatin1String("://")) && !target.startsWith(QLatin1String("mailto:"))) {
            // The fragment is cut off and the rest is resolved against the document's own folder,
            // so "img/a.png#top" becomes <help folder>/img/a.png.
            const QString file = QFileInfo(path).dir().filePath(target.section('#', 0, 0));
            QVERIFY2(QFileInfo::exists(file), qPrintable(QStringLiteral("missing ") + file));
        }
    }

    const QStringList functions = {"习题集",         "我的收藏",     "人机对话",
                                   "模拟考场",       "错题题库",     "数据备份",
                                   "数据还原",       "软件升级",     "在线客服",
                                   "在线购买",       "使用帮助",     "显示答案",
                                   "隐藏答案",       "重新答题",     "提交试卷",
                                   "放大",           "缩小",         "全屏显示",
                                   "窗口显示",       "收藏本题",     "错题反馈",
                                   "全选",           "反选",         "删除",
                                   "确定退出系统？", "Data/med.mdb", "med.mdb.before-restore"};
    const QStringList statisticsAndBankUpdate = {"学习统计", "导入题库", "更新题库", "以后再说",
                                                 "不再提醒这个版本"};
    // Each string only has to occur somewhere in the raw HTML, whether in markup or in visible
    // text.
    for (const QString& function : functions + statisticsAndBankUpdate) {
        QVERIFY2(html.contains(function), qPrintable(QStringLiteral("not explained: ") + function));
    }
}

// The help window shows the document through the program's page view, whose policy runs no script of
// the page and loads nothing from outside the program folder: a part that needs either would be dead.
void HelpTest::shippedDocumentNeedsNothingThePageViewRefuses() {
    const QString path = helpDocumentPath(QStringLiteral(QUORVEX_PROGRAM_DIR "/"), false);
    const QString html = readText(path);
    QVERIFY2(!html.isEmpty(), qPrintable(path));
    const QStringList refused = {
        QStringLiteral("<script\\b"),        // scripts do not run
        QStringLiteral("\\son[a-z]+\\s*="),  // nor event handlers
        QStringLiteral("javascript:"),       // nor script addresses
        QStringLiteral("<(iframe|frame|object|embed|form|base)\\b"),
        QStringLiteral("<(?:img|link)\\b[^>]*\\b(?:src|href)=\"(?:https?:)?//"),  // nothing from outside
    };
    for (const QString& pattern : refused) {
        // Matching ignores case, so "<SCRIPT" and "onClick=" are caught as well.
        const QRegularExpressionMatch match =
            QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(html);
        // match.captured(0) is used only when the check fails, and then it shows the offending
        // text.
        QVERIFY2(!match.hasMatch(),
                 qPrintable(QStringLiteral("the page view refuses: ") + match.captured(0)));
    }
    // What the help says of its own window, of pages that cannot be opened and of the update check.
    for (const QString& words :
         {QStringLiteral("不需要浏览器"), QStringLiteral("无法打开网页"), QStringLiteral("无法打开使用帮助"),
          QStringLiteral("无法检查更新："),
          QStringLiteral("sudo apt update &amp;&amp; sudo apt install --only-upgrade quorvex")}) {
        // The apt command is searched with &amp; because the HTML source writes its ampersands as
        // entities.
        QVERIFY2(html.contains(words), qPrintable(QStringLiteral("not explained: ") + words));
    }
}

QTEST_GUILESS_MAIN(HelpTest)
#include "test_help.moc"
