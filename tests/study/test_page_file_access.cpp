// What the page view may read from the program folder: the rule on its own, and a page script in the real
// page view trying to read the database.

#include "study/page_file_access.h"
#include "study/page_view.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using quorvex::study::PageFileAccess;
using quorvex::study::PageView;

namespace {

// Makes the parent folders first; a failing QVERIFY here returns only from this helper, so the
// test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

void writePicture(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A 6 x 5 picture, so a picture the page loaded can be recognised by a natural width of 6.
    QImage picture(6, 5, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY2(picture.save(path), qPrintable(path));
}

// A synchronous read of the address by the page; "blocked" when the engine refuses it.
QString readByPage(PageView& view, const QString& address) {
    // A synchronous GET returns "read" and the response length; any exception gives "blocked". The
    // address is pasted inside single quotes as given.
    return view
        .runScript(
            QStringLiteral("(function(){ try { var r = new XMLHttpRequest(); r.open('GET', '%1', false);"
                           " r.send(); return 'read ' + r.responseText.length; }"
                           " catch (e) { return 'blocked'; } })()")
                .arg(address))
        .toString();
}

}  // namespace

class TestPageFileAccess : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void rule_data();
    void rule();
    void pageScriptCannotReadTheDatabase_data();
    void pageScriptCannotReadTheDatabase();
    void picturesStillLoad();

  private:
    // The program folder lies inside the temporary folder, so outside.html, written next to it, is
    // outside the program folder.
    QString root() const { return dir_.filePath(QStringLiteral("program")); }
    std::unique_ptr<PageView> openPage();

    // The folder name has non-ASCII letters and a space, so the rule and the view are checked on
    // such paths.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/题库 access-XXXXXX")};
};

void TestPageFileAccess::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(root()));
    // The page file and its script are copied from the source tree, so the real page is loaded.
    for (const char* page : {"ty.html", "ty.js"}) {
        QVERIFY(QFile::copy(QStringLiteral(QUORVEX_SOURCE_DIR "/resources/program/") + QLatin1String(page),
                            root() + u'/' + QLatin1String(page)));
    }
    // A 3000-byte file where the database lies, so any read of it would give a length other than
    // 0.
    writeFile(root() + QStringLiteral("/Data/med.mdb"), QByteArray(3000, 'd'));
    writePicture(root() + QStringLiteral("/Data/inside.png"));
    writePicture(root() + QStringLiteral("/pictures/a.png"));
    writePicture(root() + QStringLiteral("/tp/kstk-1.jpg"));
    writeFile(root() + QStringLiteral("/help/index.html"), "<html><body>help</body></html>");
    // A settings file with a password line, one of the files that must be refused.
    writeFile(root() + QStringLiteral("/feedback.ini"), "[feedback]\npassword=secret\n");
    writeFile(dir_.filePath(QStringLiteral("outside.html")), "<html>outside</html>");
    // A link under pictures/ to the database: the rule must refuse it, even though its name and
    // folder would be allowed.
    QVERIFY(
        QFile::link(root() + QStringLiteral("/Data/med.mdb"), root() + QStringLiteral("/pictures/db.png")));
}

void TestPageFileAccess::rule_data() {
    QTest::addColumn<QString>("path");  // relative to the program folder
    QTest::addColumn<bool>("allowed");

    QTest::newRow("page file") << "ty.html" << true;
    QTest::newRow("picture") << "pictures/a.png" << true;
    QTest::newRow("button picture") << "tp/kstk-1.jpg" << true;
    QTest::newRow("help page") << "help/index.html" << true;
    // help/help.css is never written, so allowing it does not depend on the file existing.
    QTest::newRow("help style") << "help/help.css" << true;
    QTest::newRow("database") << "Data/med.mdb" << false;
    // Data is refused whatever the case of its letters.
    QTest::newRow("database, other case") << "data/med.mdb" << false;
    QTest::newRow("picture in Data") << "Data/inside.png" << false;
    QTest::newRow("climbing into Data") << "pictures/../Data/med.mdb" << false;
    QTest::newRow("settings") << "feedback.ini" << false;
    QTest::newRow("the program") << "quorvex" << false;
    // An empty path gives the program folder itself with a trailing slash, and that is refused.
    QTest::newRow("the folder itself") << "" << false;
    QTest::newRow("a link to the database named as a picture") << "pictures/db.png" << false;
    QTest::newRow("outside the folder") << "../outside.html" << false;
}

void TestPageFileAccess::rule() {
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    const PageFileAccess access(root());
    QCOMPARE(access.allows(QUrl::fromLocalFile(root() + u'/' + path)), allowed);
    // Checked on every row: an http address is refused even when its path names an allowed page
    // file.
    QVERIFY(!access.allows(QUrl(QStringLiteral("http://127.0.0.1/ty.html"))));
}

// Returns nullptr when the page file does not load; callers check this with QVERIFY(view).
std::unique_ptr<PageView> TestPageFileAccess::openPage() {
    auto view = std::make_unique<PageView>();
    // The content root is set before loading, so the view serves from the program folder.
    view->setContentRoot(root());
    view->resize(800, 600);
    view->show();
    if (!view->loadPageFile(root() + QStringLiteral("/ty.html"))) {
        return nullptr;
    }
    return view;
}

// Every row expects "blocked"; the readable column lets the test body handle rows of both kinds.
void TestPageFileAccess::pageScriptCannotReadTheDatabase_data() {
    QTest::addColumn<QString>("address");  // relative to the page, or a full address
    QTest::addColumn<bool>("readable");

    // The page's policy lets no script read any file, not even those the view serves (the page file, the
    // help): a script reads nothing. What the view serves at all is the rule above and the pictures below.
    QTest::newRow("the page file") << "ty.html" << false;
    QTest::newRow("the help") << "help/index.html" << false;
    QTest::newRow("the database") << "Data/med.mdb" << false;
    QTest::newRow("the database by a full address")
        << QUrl::fromLocalFile(root() + QStringLiteral("/Data/med.mdb")).toString() << false;
    QTest::newRow("the database through a link") << "pictures/db.png" << false;
    QTest::newRow("the settings") << "feedback.ini" << false;
}

void TestPageFileAccess::pageScriptCannotReadTheDatabase() {
    QFETCH(QString, address);
    QFETCH(bool, readable);
    auto view = openPage();
    QVERIFY(view);
    const QString result = readByPage(*view, address);
    // A readable row would also need a response that is not empty.
    if (readable) {
        QVERIFY2(result.startsWith(QLatin1String("read ")) && result != QLatin1String("read 0"),
                 qPrintable(result));
    } else {
        QCOMPARE(result, QStringLiteral("blocked"));
    }
}

// Pictures of the bank and of the program load; a picture put into Data/ does not.
void TestPageFileAccess::picturesStillLoad() {
    auto view = openPage();
    QVERIFY(view);
    // Three pictures with addresses relative to the page: one from the bank, one of a button, and
    // one inside Data/.
    view->appendFragments({QStringLiteral("<img id='bank' src='./pictures/a.png'>"),
                           QStringLiteral("<img id='button' src='tp/kstk-1.jpg'>"),
                           QStringLiteral("<img id='data' src='Data/inside.png'>")});
    view->flush();
    const auto settled = [&view](const char* id) {
        return view
            ->runScript(QStringLiteral("document.getElementById('%1').complete").arg(QLatin1String(id)))
            .toBool();
    };
    // Waits until each picture is complete, loaded or failed, so a load still running is not taken
    // for a refused one.
    for (const char* id : {"bank", "button", "data"}) {
        QTRY_VERIFY_WITH_TIMEOUT(settled(id), 10000);
    }
    const auto width = [&view](const char* id) {
        return view
            ->runScript(QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id)))
            .toInt();
    };
    // A width of 6 is the picture written above; 0 for the one in Data/ means the view did not
    // serve it.
    QCOMPARE(width("bank"), 6);
    QCOMPARE(width("button"), 6);
    QCOMPARE(width("data"), 0);
}

QTEST_MAIN(TestPageFileAccess)
#include "test_page_file_access.moc"
