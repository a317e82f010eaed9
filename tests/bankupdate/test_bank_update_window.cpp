// Taking a new bank inside the program, through the real main window, the update window and real
// encrypted bank files: the offer at start, the report, the update and the page after it; declining
// for now or for good; a refused bank and a cancelled update leave the candidate's file as it was.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "bank/tool_run.h"
#include "bankupdate/bank_update.h"
#include "bankupdate/bank_update_dialog.h"
#include "mainwindow/data_location.h"
#include "mainwindow/installed_bank_offer.h"
#include "mainwindow/main_window.h"
#include "scripted_dialogs.h"
#include "stats/history_recorder.h"
#include "store/bank_lock.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::bankupdate::BankUpdateDialog;
using quorvex::bankupdate::UpdateFailure;
using quorvex::mainwindow::DataEnvironment;
using quorvex::mainwindow::DataLocation;
using quorvex::mainwindow::DataLocator;
using quorvex::mainwindow::MainWindow;
using quorvex::store::Connection;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Checking, comparing and merging a bank of a few hundred questions, with several key derivations.
constexpr int kWorkTimeoutMs = 180000;
constexpr int kPageTimeoutMs = 60000;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList column(const QString& databasePath, const QString& sql, const QVariantList& params = {}) {
    Connection connection(quorvex::store::connectionStringForFile(databasePath));
    quorvex::store::Query query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    QStringList values;
    for (; !query.eof(); query.next()) {
        values.append(query.fieldByName(query.fieldNames().first()).asString());
    }
    connection.close();
    return values;
}

// ---- the publisher's next edition of the sample bank -------------------------------------------

// The sample bank exported with its ids (as a publisher keeps them), then: the first question of the
// first chapter reworded, its second question taken out, a question added to the chapter.
struct Edition {
    QString bank;  // the built file
    qint64 chapterId = 0;
    qint64 rewordedId = 0;
    QString rewordedStem;
    qint64 droppedId = 0;
    QString droppedStem;
    qint64 keptId = 0;  // the third question, unchanged
    QString addedStem;
};

qint64 largestId(const QJsonValue& value, const QString& arrayName) {
    qint64 largest = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == arrayName && it.value().isArray()) {
                for (const QJsonValue& element : it.value().toArray()) {
                    largest = qMax(largest, element.toObject().value(QStringLiteral("id")).toInteger());
                }
            }
            largest = qMax(largest, largestId(it.value(), arrayName));
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            largest = qMax(largest, largestId(element, arrayName));
        }
    }
    return largest;
}

Edition makeNextEdition(const QString& folder) {
    Edition edition;
    const TestProgramFolder current(quorvex::testing::sampleBankJson());
    const QString source = folder + QStringLiteral("/source/bank.json");
    QDir().mkpath(QFileInfo(source).absolutePath());
    const auto exported = quorvex::testing::runTool(
        {QStringLiteral("export"), current.databasePath(), QStringLiteral("-o"), source});
    if (exported.exitCode != 0) {
        qFatal("export failed: %s", qPrintable(exported.err));
    }
    QJsonObject root = QJsonDocument::fromJson(readFile(source)).object();
    const qint64 nextQuestionId = largestId(root, QStringLiteral("questions")) + 1;
    const qint64 nextOptionId = largestId(root, QStringLiteral("options")) + 1;

    QJsonArray roots = root.value(QStringLiteral("tree")).toArray();
    QJsonObject firstRoot = roots.at(0).toObject();
    QJsonArray sections = firstRoot.value(QStringLiteral("children")).toArray();
    QJsonObject firstSection = sections.at(0).toObject();
    QJsonArray chapters = firstSection.value(QStringLiteral("children")).toArray();
    QJsonObject chapter = chapters.at(0).toObject();
    QJsonArray groups = chapter.value(QStringLiteral("groups")).toArray();
    QJsonObject group = groups.at(0).toObject();
    QJsonArray questions = group.value(QStringLiteral("questions")).toArray();

    edition.chapterId = chapter.value(QStringLiteral("id")).toInteger();
    QJsonObject reworded = questions.at(0).toObject();
    edition.rewordedId = reworded.value(QStringLiteral("id")).toInteger();
    edition.rewordedStem = QStringLiteral("新版题干：下列因素中属于生产工艺过程中生物性有害因素的是");
    reworded.insert(QStringLiteral("content"), edition.rewordedStem);
    questions.replace(0, reworded);
    const QJsonObject dropped = questions.at(1).toObject();
    edition.droppedId = dropped.value(QStringLiteral("id")).toInteger();
    edition.droppedStem = dropped.value(QStringLiteral("content")).toString();
    questions.removeAt(1);
    edition.keptId = questions.at(1).toObject().value(QStringLiteral("id")).toInteger();
    edition.addedStem = QStringLiteral("新增试题：噪声性听力损伤最早出现在哪个频率");
    QJsonArray options;
    const QStringList optionTexts = {QStringLiteral("500 Hz"), QStringLiteral("1000 Hz"),
                                     QStringLiteral("4000 Hz"), QStringLiteral("8000 Hz")};
    for (int i = 0; i < optionTexts.size(); ++i) {
        options.append(QJsonObject{{QStringLiteral("id"), nextOptionId + i},
                                   {QStringLiteral("content"), optionTexts[i]}});
    }
    questions.append(QJsonObject{
        {QStringLiteral("id"), nextQuestionId},
        {QStringLiteral("content"), edition.addedStem},
        {QStringLiteral("options"), options},
        {QStringLiteral("answer"), QStringLiteral("C")},
        {QStringLiteral("explain"), QStringLiteral("噪声性听力损伤早期表现为 4000 Hz 处听阈提高。")}});

    group.insert(QStringLiteral("questions"), questions);
    groups.replace(0, group);
    chapter.insert(QStringLiteral("groups"), groups);
    chapters.replace(0, chapter);
    firstSection.insert(QStringLiteral("children"), chapters);
    sections.replace(0, firstSection);
    firstRoot.insert(QStringLiteral("children"), sections);
    roots.replace(0, firstRoot);
    root.insert(QStringLiteral("tree"), roots);
    writeFile(source, QJsonDocument(root).toJson());

    const QString built = folder + QStringLiteral("/built");
    const auto build =
        quorvex::testing::runTool({QStringLiteral("build"), source, QStringLiteral("-o"), built});
    if (build.exitCode != 0) {
        qFatal("building the next edition failed: %s", qPrintable(build.err));
    }
    edition.bank = built + QStringLiteral("/Data/med.mdb");
    return edition;
}

// Built once per test binary: the key derivation is the slow part.
const Edition& nextEdition() {
    static QTemporaryDir folder;
    static const Edition edition = makeNextEdition(folder.path());
    return edition;
}

// ---- the candidate ------------------------------------------------------------------------------

// A favourite on the question that is reworded, wrong marks on the dropped and on a kept question, and
// one graded page in the history.
void markCandidateData(const QString& userBank, const Edition& edition) {
    Connection connection(quorvex::store::connectionStringForFile(userBank));
    connection.execute(QStringLiteral("update question set scbt='1' where id=?"), {edition.rewordedId});
    connection.execute(QStringLiteral("update question set ct='1' where id in (?, ?)"),
                       {edition.droppedId, edition.keptId});
    connection.execute(QStringLiteral("update tree set scbt='1', ct='1' where id=?"), {edition.chapterId});
    quorvex::stats::StudyPageRecord page;
    page.gradedAt = QDateTime::currentDateTime().addDays(-1);
    page.chapterId = edition.chapterId;
    page.view = quorvex::stats::kExerciseView;
    page.types = {{QStringLiteral("A1型题：单句型最佳选择题"), 12, 9}};
    QVERIFY(quorvex::stats::recordStudyPage(connection, page) > 0);
    connection.close();
}

// An installed program folder with the sample bank and a home of its own; the data forced into the
// user's data folder as an installed program would have it.
struct Installation {
    TestProgramFolder program{quorvex::testing::sampleBankJson()};
    QTemporaryDir home;

    DataLocation locate() const {
        return DataLocator(program.path(), DataEnvironment{QString(), home.path(), QStringLiteral("user")})
            .locate();
    }
    void install(const QString& bank) const {
        QFile::remove(program.databasePath());
        QVERIFY(QFile::copy(bank, program.databasePath()));
    }
};

// ---- driving the update window ---------------------------------------------------------------------

// The one control of `window` with that object name, after its text was checked.
template <typename Control>
Control* control(QWidget& window, const char* objectName, const QString& text) {
    const QList<Control*> found = window.findChildren<Control*>(QString::fromLatin1(objectName));
    if (found.size() != 1) {
        qWarning("%lld controls named %s", static_cast<long long>(found.size()), objectName);
        return nullptr;
    }
    if (found.first()->text() != text) {
        qWarning("%s reads '%s'", objectName, qPrintable(found.first()->text()));
        return nullptr;
    }
    return found.first();
}

// Runs the update window as exec() would, with `drive` acting in it; a window the drive left open
// (a failed check) is closed, which cancels and waits for its work.
struct WindowRunner {
    std::function<void(BankUpdateDialog&)> drive;
    QStringList shown;
    bool ran = false;

    void attach(MainWindow& window) {
        window.setModalRunner([this](QDialog& dialog) {
            shown << dialog.objectName();
            auto* update = qobject_cast<BankUpdateDialog*>(&dialog);
            if (update != nullptr) {
                update->show();
                if (drive) {
                    drive(*update);
                }
                if (update->isVisible()) {
                    update->reject();
                }
            }
            ran = true;
            return dialog.result();
        });
    }
};

bool waitForCheck(BankUpdateDialog& dialog) {
    return QTest::qWaitFor([&] { return !dialog.isWorking(); }, kWorkTimeoutMs);
}

bool waitForClose(BankUpdateDialog& dialog) {
    return QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWorkTimeoutMs);
}

QString reportText(BankUpdateDialog& dialog) {
    auto* view = dialog.findChild<QPlainTextEdit*>(QStringLiteral("bankUpdateReport"));
    return view != nullptr && view->isVisible() ? view->toPlainText() : QString();
}

QString pageText(MainWindow& window) {
    return window.pageView()->runScript(QStringLiteral("document.body.innerText")).toString();
}

// The value of the favourite button under a question of the page.
QString favouriteButton(MainWindow& window, qint64 questionId) {
    return window.pageView()
        ->runScript(
            QStringLiteral("(function(){var b=Array.from(document.getElementsByName('tolvanescbt'))"
                           ".find(function(e){return e.getAttribute('onclick').indexOf('scbt%1\\'')>=0;});"
                           "return b?b.value:'';})()")
                .arg(questionId))
        .toString();
}

// A main window on a program folder (its own Data/med.mdb) with one chosen file queued for 导入题库.
struct ButtonSession {
    TestProgramFolder program{quorvex::testing::sampleBankJson()};
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    WindowRunner runner;

    MainWindow& show() {
        window = std::make_unique<MainWindow>(program.path(), dialogs);
        runner.attach(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        if (!QTest::qWaitFor([this] { return window->state().pageReady == 1 && !window->isPageBusy(); },
                             kPageTimeoutMs)) {
            qWarning("the first chapter did not open");
        }
        return *window;
    }
    // Clicks 导入题库 with `file` chosen in the file dialog and waits for the update window's end.
    bool importFile(const QString& file) {
        QAbstractButton* button =
            control<QAbstractButton>(*window, "importBankButton", QStringLiteral("导入题库"));
        if (button == nullptr) {
            return false;
        }
        dialogs.fileNames.enqueue(file);
        button->click();
        return QTest::qWaitFor([this] { return runner.ran && !window->isPageBusy(); }, kWorkTimeoutMs);
    }
};

}  // namespace

class TestBankUpdateWindow : public QObject {
    Q_OBJECT
  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo::exists(nextEdition().bank)); }

    // From the offer at start to the updated page: the report names what changes and the mark kept
    // aside, the update keeps the favourite, the wrong marks and the history, the page shows the new
    // stem, and the next start offers nothing.
    void theOfferAtStartTakesTheInstalledBank() {
        const Edition& edition = nextEdition();
        Installation install;
        const QString userBank = install.locate().userBankPath();
        markCandidateData(userBank, edition);
        const QByteArray before = readFile(userBank);
        install.install(edition.bank);
        const DataLocation location = install.locate();
        QVERIFY(location.newerBankInstalled);

        // As the program does for its whole run: the window must work under the program's own lock.
        quorvex::store::BankLock programLock(userBank);
        QVERIFY(programLock.tryLock());
        ScriptedDialogs dialogs;
        MainWindow window(location.programFolder, location.dataFolder, dialogs);
        WindowRunner runner;
        QString report;
        bool skipOffered = false;
        runner.drive = [&](BankUpdateDialog& dialog) {
            QVERIFY(waitForCheck(dialog));
            report = reportText(dialog);
            QVERIFY2(!report.isEmpty(), qPrintable(dialogs.texts().join('\n')));
            auto* skip = dialog.findChild<QCheckBox*>(QStringLiteral("bankUpdateSkipVersion"));
            skipOffered =
                skip != nullptr && skip->isVisible() && skip->text() == QStringLiteral("不再提醒这个版本");
            auto* apply = control<QPushButton>(dialog, "bankUpdateApplyButton", QStringLiteral("更新题库"));
            QVERIFY(apply != nullptr);
            apply->click();
            QVERIFY(waitForClose(dialog));
        };
        runner.attach(window);
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);
        quorvex::mainwindow::followInstalledBank(window, location);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return runner.ran; }, kWorkTimeoutMs));
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(runner.shown, QStringList{QStringLiteral("bankUpdateDialog")});
        QVERIFY(skipOffered);

        // The report: the file, what changes, and the wrong mark on the dropped question kept aside.
        QVERIFY2(report.startsWith(QStringLiteral("新题库文件：") +
                                   QDir::toNativeSeparators(location.installedBankPath())),
                 qPrintable(report));
        for (const QString& expected :
             {QStringLiteral("新增 1"), QStringLiteral("修改 1"), QStringLiteral("删除 1")}) {
            QVERIFY2(report.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + report));
        }
        QVERIFY2(report.contains(edition.droppedStem.left(12)), qPrintable(report));

        // The file was replaced; the old one is kept beside it and named in the closing message.
        const QStringList safetyCopies =
            QDir(location.dataFolder + QStringLiteral("Data"))
                .entryList({QStringLiteral("med.mdb.before-update-*")}, QDir::Files);
        QCOMPARE(safetyCopies.size(), 1);
        QCOMPARE(readFile(location.dataFolder + QStringLiteral("Data/") + safetyCopies.first()), before);
        QCOMPARE(dialogs.entries.size(), 1);
        QCOMPARE(dialogs.entries.first().icon, UserDialogs::Icon::Information);
        QVERIFY2(dialogs.entries.first().text.contains(safetyCopies.first()),
                 qPrintable(dialogs.entries.first().text));

        // The window read the bank again and opened the first chapter on the new questions.
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 2, kPageTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(window.state().pageReady == 1 && !window.isPageBusy(), kPageTimeoutMs);
        const QString page = pageText(window);
        QVERIFY2(page.contains(edition.rewordedStem), qPrintable(page.left(400)));
        QVERIFY(page.contains(edition.addedStem));
        QVERIFY(!page.contains(edition.droppedStem));
        QCOMPARE(favouriteButton(window, edition.rewordedId), QStringLiteral("取消收藏"));

        // What the candidate made, in the file itself.
        QCOMPARE(
            column(userBank, QStringLiteral("select scbt from question where id=?"), {edition.rewordedId}),
            QStringList{QStringLiteral("1")});
        QCOMPARE(column(userBank, QStringLiteral("select id from question where ct='1'")),
                 QStringList{QString::number(edition.keptId)});
        QCOMPARE(column(userBank, QStringLiteral("select count(*) from history_page")),
                 QStringList{QStringLiteral("1")});

        // Taken: the next start offers nothing.
        QVERIFY(!install.locate().newerBankInstalled);
    }

    // "以后再说" keeps the old bank and asks again at the next start, unless "不再提醒这个版本" was
    // ticked; a later, different installed bank is offered either way.
    void laterAsksAgainUnlessDeclinedForGood_data() {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("offeredAgain");
        QTest::newRow("以后再说") << false << true;
        QTest::newRow("不再提醒这个版本") << true << false;
    }
    void laterAsksAgainUnlessDeclinedForGood() {
        QFETCH(bool, tick);
        QFETCH(bool, offeredAgain);
        Installation install;
        const QString userBank = install.locate().userBankPath();
        markCandidateData(userBank, nextEdition());
        install.install(nextEdition().bank);
        const DataLocation location = install.locate();
        QVERIFY(location.newerBankInstalled);
        const QByteArray before = readFile(userBank);
        const QStringList filesBefore = filesIn(location.dataFolder + QStringLiteral("Data"));

        ScriptedDialogs dialogs;
        MainWindow window(location.programFolder, location.dataFolder, dialogs);
        WindowRunner runner;
        runner.drive = [&](BankUpdateDialog& dialog) {
            QVERIFY(waitForCheck(dialog));
            QVERIFY(!reportText(dialog).isEmpty());
            auto* skip =
                control<QCheckBox>(dialog, "bankUpdateSkipVersion", QStringLiteral("不再提醒这个版本"));
            QVERIFY(skip != nullptr && skip->isVisible());
            skip->setChecked(tick);
            auto* later = control<QPushButton>(dialog, "bankUpdateLaterButton", QStringLiteral("以后再说"));
            QVERIFY(later != nullptr);
            later->click();
            QVERIFY(!dialog.isVisible());
        };
        runner.attach(window);
        quorvex::mainwindow::followInstalledBank(window, location);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return runner.ran && !window.isPageBusy(); }, kWorkTimeoutMs));
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(dialogs.entries.isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(readFile(userBank), before);
        QCOMPARE(filesIn(location.dataFolder + QStringLiteral("Data")), filesBefore);

        QCOMPARE(install.locate().newerBankInstalled, offeredAgain);
        QCOMPARE(install.locate().newerBankInstalled, offeredAgain);  // the start itself notes nothing
        // Another build (here: another bank file) installed later is offered again.
        const TestProgramFolder other(quorvex::testing::smallBankJson());
        install.install(other.databasePath());
        QVERIFY(install.locate().newerBankInstalled);
    }

    // A bank the check refuses is told in Chinese and nothing is touched: the candidate's file keeps
    // its bytes, no copy or work file is left, the window keeps its bank.
    void aRefusedBankChangesNothing_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("failure");
        QTest::newRow("damaged") << "damaged" << int(UpdateFailure::NewBankRefused);
        QTest::newRow("not a bank") << "text" << int(UpdateFailure::NewBankRefused);
        QTest::newRow("another subject") << "subject" << int(UpdateFailure::OtherSubject);
    }
    void aRefusedBankChangesNothing() {
        QFETCH(QString, spoil);
        QFETCH(int, failure);
        QTemporaryDir chosenFolder;
        const QString chosen = chosenFolder.filePath(QStringLiteral("新题库.mdb"));
        std::unique_ptr<TestProgramFolder> otherSubject;
        if (spoil == QLatin1String("damaged")) {
            QByteArray bytes = readFile(nextEdition().bank);
            QVERIFY(bytes.size() > 64 * 1024);
            bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, 'Z'));
            QVERIFY(writeFile(chosen, bytes));
        } else if (spoil == QLatin1String("text")) {
            QVERIFY(writeFile(chosen, "这不是题库文件，只是一段文字。"));
        } else {
            otherSubject = std::make_unique<TestProgramFolder>(quorvex::testing::smallBankJson()
                                                                   .replace("\"职业病\"", "\"放射卫生\"")
                                                                   .replace("\"zyb\"", "\"fsws\""));
            QVERIFY(QFile::copy(otherSubject->databasePath(), chosen));
        }

        ButtonSession session;
        markCandidateData(session.program.databasePath(), nextEdition());
        const QByteArray before = readFile(session.program.databasePath());
        const QStringList filesBefore = filesIn(session.program.path() + QStringLiteral("Data"));
        MainWindow& window = session.show();
        const QString title = window.titleText();
        bool reportShown = true;
        session.runner.drive = [&](BankUpdateDialog& dialog) {
            QVERIFY(waitForCheck(dialog));
            reportShown = !reportText(dialog).isEmpty();
        };
        QVERIFY(session.importFile(chosen));

        QCOMPARE(session.runner.shown, QStringList{QStringLiteral("bankUpdateDialog")});
        QVERIFY(!reportShown);
        QCOMPARE(session.dialogs.entries.size(), 2);  // the file dialog, then the refusal
        QCOMPARE(session.dialogs.entries[0].kind, ScriptedDialogs::Kind::OpenFile);
        const ScriptedDialogs::Entry& refusal = session.dialogs.entries[1];
        QCOMPARE(refusal.icon, UserDialogs::Icon::Warning);
        QCOMPARE(refusal.title, QStringLiteral("导入题库"));
        const QString general = quorvex::bankupdate::failureMessage(static_cast<UpdateFailure>(failure));
        QVERIFY2(refusal.text.startsWith(general.left(general.indexOf(QLatin1Char('\n')))),
                 qPrintable(refusal.text));
        QCOMPARE(readFile(session.program.databasePath()), before);
        QCOMPARE(filesIn(session.program.path() + QStringLiteral("Data")), filesBefore);
        QCOMPARE(window.titleText(), title);
    }

    // 取消 during the update, or the window closed then, stops it before the swap: the file keeps its
    // bytes, the candidate is told, the window keeps its bank.
    void cancellingTheUpdateLeavesTheFile_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("取消") << false;
        QTest::newRow("window closed") << true;
    }
    void cancellingTheUpdateLeavesTheFile() {
        QFETCH(bool, closeWindow);
        ButtonSession session;
        markCandidateData(session.program.databasePath(), nextEdition());
        const QByteArray before = readFile(session.program.databasePath());
        MainWindow& window = session.show();
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);
        session.runner.drive = [&](BankUpdateDialog& dialog) {
            QVERIFY(waitForCheck(dialog));
            auto* apply = control<QPushButton>(dialog, "bankUpdateApplyButton", QStringLiteral("更新题库"));
            QVERIFY(apply != nullptr);
            apply->click();
            QVERIFY(dialog.isWorking());
            if (closeWindow) {
                dialog.close();
            } else {
                auto* cancel = control<QPushButton>(dialog, "bankUpdateCancelButton", QStringLiteral("取消"));
                QVERIFY(cancel != nullptr && cancel->isVisible());
                cancel->click();
            }
            QVERIFY(waitForClose(dialog));
        };
        QVERIFY(session.importFile(nextEdition().bank));

        QCOMPARE(session.runner.shown, QStringList{QStringLiteral("bankUpdateDialog")});
        QCOMPARE(session.dialogs.texts(),
                 QStringList{quorvex::bankupdate::failureMessage(UpdateFailure::Cancelled)});
        QCOMPARE(readFile(session.program.databasePath()), before);
        const QStringList left = filesIn(session.program.path() + QStringLiteral("Data"));
        QVERIFY2(left.filter(QStringLiteral(".quorvex-tmp")).isEmpty(), qPrintable(left.join(' ')));
        QCOMPARE(opened.count(), 0);
        QVERIFY(pageText(window).contains(nextEdition().droppedStem));
    }
};

QTEST_MAIN(TestBankUpdateWindow)
#include "test_bank_update_window.moc"
