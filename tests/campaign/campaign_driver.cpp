// The program driven by the crash campaign: the real main window on a program folder, offscreen, doing
// one action after another (grading a page, favourite toggles, notes saved, removals from the
// wrong-question bank, backups, restores and, given two builds of the bank, taking the other build) until
// it is killed.
// Every action is journalled before and after (see campaign_journal.h). Prints "ready" once the first
// chapter's page is up.
//
//   quorvex-campaign-driver PROGRAM_FOLDER JOURNAL SEED [BANK_A BANK_B]
//
// BANK_A and BANK_B are two builds of the program's bank (named "A" and "B" in the journal); each bank
// update takes the one the program's file does not hold.

#include "bankupdate/bank_update.h"
#include "campaign_journal.h"
#include "common/user_dialogs.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/restore_dialog.h"
#include "mainwindow/main_window.h"
#include "notes/note_editor.h"
#include "notes/note_entry.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "practice/result_window.h"
#include "practice/wrong_bank_manager.h"
#include "store/bank_lock.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"

#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QQueue>
#include <QRandomGenerator>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace quorvex;
using testing::JournalLine;
using testing::MarkSet;

namespace {

constexpr int kWaitMs = 60000;

[[noreturn]] void giveUp(const char* what) {
    std::fprintf(stderr, "campaign driver: %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

// Runs the event loop until done() holds; gives up after kWaitMs.
void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs) {
            giveUp(what);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

// Answers every question with Yes/OK unless told otherwise, and file dialogs from a queue.
class AutoDialogs : public UserDialogs {
  public:
    QQueue<Answer> answers;
    QQueue<QString> fileNames;

    void showMessage(QWidget*, const QString&, const QString&, Icon) override {}
    Answer ask(QWidget*, const QString&, const QString&, Buttons buttons, Icon) override {
        if (!answers.isEmpty()) {
            return answers.dequeue();
        }
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
};

// One build of the bank the campaign may take, and the stem by which a file holding it is known.
struct BankBuild {
    QString name;
    QString path;
    QString sentinelStem;
};

QString stemOf(const QString& connectionString, qint64 questionId) {
    store::Connection connection(connectionString);
    store::Query query(connection);
    query.setSql(QStringLiteral("select content from question where id=?"));
    query.setParams({questionId});
    query.open();
    const QString stem = query.isEmpty() ? QString() : query.text(QStringLiteral("content"));
    query.close();
    connection.close();
    return stem;
}

// The first question whose stem differs between the two builds; 0 when none does.
qint64 sentinelQuestion(const QString& first, const QString& second) {
    QHash<qint64, QString> stems;
    {
        store::Connection connection(store::connectionStringForFile(first));
        store::Query query(connection);
        query.setSql(QStringLiteral("select id, content from question order by id"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            stems.insert(query.integer(QStringLiteral("id")), query.text(QStringLiteral("content")));
        }
        query.close();
        connection.close();
    }
    store::Connection connection(store::connectionStringForFile(second));
    store::Query query(connection);
    query.setSql(QStringLiteral("select id, content from question order by id"));
    query.open();
    qint64 sentinel = 0;
    for (query.first(); !query.eof() && sentinel == 0; query.next()) {
        const qint64 id = query.integer(QStringLiteral("id"));
        if (stems.contains(id) && stems.value(id) != query.text(QStringLiteral("content"))) {
            sentinel = id;
        }
    }
    query.close();
    connection.close();
    return sentinel;
}

class Driver {
  public:
    Driver(const QString& folder, const QString& journal, quint32 seed, const QStringList& builds)
        : folder_(folder), journal_(journal), random_(seed), window_(folder, dialogs_) {
        window_.setModalRunner([this](QDialog& dialog) { return runDialog(dialog); });
        window_.setUrlOpener([](const QUrl&) { return true; });
        if (builds.size() == 2) {
            sentinel_ = sentinelQuestion(builds.at(0), builds.at(1));
            if (sentinel_ == 0) {
                giveUp("the two builds of the bank have the same stems");
            }
            const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
            for (int i = 0; i < 2; ++i) {
                builds_.append(BankBuild{names.at(i), QFileInfo(builds.at(i)).absoluteFilePath(),
                                         stemOf(store::connectionStringForFile(builds.at(i)), sentinel_)});
            }
        }
    }

    void start() {
        window_.resize(1100, 760);
        window_.show();
        window_.activateWindow();
        waitForPage("the first chapter's page");
        journal(done(QStringLiteral("start")));
        std::fprintf(stdout, "%s\n", testing::kReadyLine.constData());
        std::fflush(stdout);
    }

    [[noreturn]] void run() {
        for (;;) {
            const quint32 pick = random_.bounded(100);
            if (pick < 24) {
                toggleFavourite();
            } else if (pick < 31) {
                saveNote();
            } else if (pick < 53) {
                gradePage();
            } else if (pick < 67) {
                removeWrongQuestion();
            } else if (pick < 80) {
                backUp();
            } else if (pick < 90) {
                restore();
            } else {
                updateBank();
            }
        }
    }

  private:
    void waitForPage(const char* what) {
        waitUntil([this] { return window_.state().pageReady == 1 && !window_.isBuildingPage(); }, what);
    }

    // Every question with a mark, read afresh from the file once the action and whatever it queued on
    // the page have run, and the build of the bank the file holds.
    JournalLine done(const QString& action) {
        waitUntil([this] { return !window_.isPageBusy(); }, "the actions on the page to end");
        store::Connection connection(store::connectionStringFor(folder_));
        JournalLine line{QStringLiteral("done"), action, {}, {}, {}, {}};
        for (const testing::QuestionMarks& marks : testing::marksIn(connection)) {
            if (marks.favourite) {
                line.favourites.ids.insert(marks.id);
            }
            if (marks.wrong) {
                line.wrong.ids.insert(marks.id);
            }
            if (marks.noted) {
                line.notes.ids.insert(marks.id);
            }
        }
        connection.close();
        if (!builds_.isEmpty()) {
            line.bank = builds_.at(heldBuild()).name;
        }
        return line;
    }

    // The build of the bank the program's file holds, known by the sentinel question's stem.
    int heldBuild() {
        const QString stem = stemOf(store::connectionStringFor(folder_), sentinel_);
        for (int i = 0; i < builds_.size(); ++i) {
            if (builds_.at(i).sentinelStem == stem) {
                return i;
            }
        }
        giveUp("the bank is neither build");
    }

    // Appends a line and makes it durable before the action goes on.
    void journal(const JournalLine& line) {
        QFile file(journal_);
        if (!file.open(QIODevice::Append)) {
            giveUp("cannot write the journal");
        }
        file.write((line.toText() + u'\n').toUtf8());
        file.flush();
        ::fsync(file.handle());
    }

    void begin(const QString& action, const MarkSet& favourites, const MarkSet& wrong,
               const QString& bank = QString(), const MarkSet& notes = MarkSet{}) {
        journal(JournalLine{QStringLiteral("begin"), action, favourites, wrong, notes, bank});
    }

    QList<qint64> questionIds(const QString& where) {
        store::Connection connection(store::connectionStringFor(folder_));
        store::Query query(connection);
        query.setSql(QStringLiteral("select id from question ") + where + QStringLiteral(" order by id"));
        query.open();
        QList<qint64> ids;
        for (query.first(); !query.eof(); query.next()) {
            ids.append(query.fieldByName(QStringLiteral("id")).asInteger());
        }
        connection.close();
        return ids;
    }

    void toggleFavourite() {
        const QList<qint64> ids = questionIds(QString());
        const qint64 id = ids.at(static_cast<qsizetype>(random_.bounded(static_cast<quint32>(ids.size()))));
        begin(QStringLiteral("favourite"), MarkSet{false, {id}}, MarkSet{});
        window_.handlePageCommand(QStringLiteral("http://scbt%1/").arg(id));
        journal(done(QStringLiteral("favourite")));
    }

    // A note typed into the question's editor and saved (保存), as the "笔记" link opens it.
    void saveNote() {
        const QList<qint64> ids = questionIds(QString());
        const qint64 id = ids.at(static_cast<qsizetype>(random_.bounded(static_cast<quint32>(ids.size()))));
        begin(QStringLiteral("note"), MarkSet{}, MarkSet{}, QString(), MarkSet{false, {id}});
        noteText_ = QStringLiteral("笔记 %1 🩺").arg(++notes_);
        window_.noteEntry()->editNote(id);
        journal(done(QStringLiteral("note")));
    }

    void gradePage() {
        // Grading sets and clears wrong-question marks of the page; the result step may clear more.
        begin(QStringLiteral("grading"), MarkSet{}, MarkSet{true, {}});
        window_.showExerciseView();
        waitForPage("the exercise page");
        study::PageView* page = window_.pageView();
        const int inputs =
            page->runScript(
                    QStringLiteral("document.querySelectorAll('input[type=radio],input[type=checkbox]')"
                                   ".length"))
                .toInt();
        QStringList clicks;
        for (int i = 0; i < inputs; ++i) {
            if (random_.bounded(3) == 0) {
                clicks << QString::number(i);
            }
        }
        page->runScript(
            QStringLiteral("(function(){var all=document.querySelectorAll('input[type=radio],"
                           "input[type=checkbox]');[%1].forEach(function(i){all[i].click();});})()")
                .arg(clicks.join(u',')));
        practice::ResultReport& report = window_.pageGrader()->report();
        bool built = false;
        const QMetaObject::Connection sheet =
            QObject::connect(&report, &practice::ResultReport::sheetBuilt, [&built] { built = true; });
        auto* handIn = window_.findChild<QAbstractButton*>(QStringLiteral("handInButton"));
        if (handIn == nullptr) {
            giveUp("no hand-in button");
        }
        handIn->click();
        if (report.isOpen()) {
            waitUntil([&built] { return built; }, "the score sheet");
            dialogs_.answers.enqueue(random_.bounded(2) == 0 ? UserDialogs::Answer::Yes
                                                             : UserDialogs::Answer::No);
            report.resultWindow()->closeButton()->click();
            waitUntil([&report] { return !report.isOpen(); }, "the result window to close");
        }
        QObject::disconnect(sheet);
        dialogs_.answers.clear();
        journal(done(QStringLiteral("grading")));
    }

    void removeWrongQuestion() {
        const QList<qint64> wrong = questionIds(QStringLiteral("where ct='1'"));
        // The manager lists the wrong questions in id order; the first is ticked.
        removing_ = wrong.isEmpty() ? 0 : wrong.first();
        begin(QStringLiteral("removal"), MarkSet{},
              wrong.isEmpty() ? MarkSet{} : MarkSet{false, {removing_}});
        window_.openWrongQuestionBank();
        waitForPage("the page after the wrong-question bank");
        journal(done(QStringLiteral("removal")));
    }

    void backUp() {
        begin(QStringLiteral("backup"), MarkSet{}, MarkSet{});
        ++backups_;
        const QString target = QDir(folder_).filePath(
            testing::kBackupFolder + u'/' + testing::kBackupMarker +
            QStringLiteral("-%1-%2.mdb").arg(QCoreApplication::applicationPid()).arg(backups_));
        dialogs_.fileNames.enqueue(target);
        window_.openBackup();
        dialogs_.fileNames.clear();
        journal(done(QStringLiteral("backup")));
    }

    void restore() {
        const QStringList backups = QDir(QDir(folder_).filePath(testing::kBackupFolder))
                                        .entryList({QStringLiteral("*.mdb")}, QDir::Files);
        if (backups.isEmpty()) {
            return;
        }
        const QString source = QDir(folder_).filePath(
            testing::kBackupFolder + u'/' +
            backups.at(static_cast<qsizetype>(random_.bounded(static_cast<quint32>(backups.size())))));
        begin(QStringLiteral("restore"), MarkSet{true, {}}, MarkSet{true, {}}, QString(), MarkSet{true, {}});
        dialogs_.fileNames.enqueue(source);
        window_.openRestore();
        dialogs_.fileNames.clear();
        waitForPage("the page after the restore");
        journal(done(QStringLiteral("restore")));
    }

    // Takes the other build of the bank as the program does: the update runs while the window is idle,
    // holding the bank's lock, and the window then reads the bank again. Every mark must come through
    // as it was: the update touches none.
    void updateBank() {
        if (builds_.isEmpty()) {
            return;
        }
        const BankBuild& next = builds_.at(1 - heldBuild());
        begin(QStringLiteral("update-bank"), MarkSet{}, MarkSet{}, next.name);
        const QString database = store::databasePathFor(folder_);
        {
            store::BankLock lock(database);
            if (!lock.tryLock()) {
                giveUp(qPrintable(lock.error()));
            }
            // On the window's thread: the engine handles the store keeps belong to it.
            bankupdate::BankUpdate update(database, next.path, database, QFileInfo(database).absolutePath());
            if (!update.prepare() || !update.apply()) {
                giveUp(qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
            }
        }
        window_.reloadBank();
        waitForPage("the page after the bank update");
        journal(done(QStringLiteral("update-bank")));
    }

    // Runs the windows the main window shows modally as a user would: fill in, press OK.
    int runDialog(QDialog& dialog) {
        if (auto* backup = qobject_cast<maintenance::BackupDialog*>(&dialog)) {
            backup->chooseTarget();
            backup->writeBackup();
        } else if (auto* restoreDialog = qobject_cast<maintenance::RestoreDialog*>(&dialog)) {
            restoreDialog->chooseSource();
            restoreDialog->restoreBackup();
        } else if (auto* editor = qobject_cast<notes::NoteEditor*>(&dialog)) {
            editor->textEdit()->setPlainText(noteText_);
            editor->save();
            return editor->result();
        } else if (auto* manager = qobject_cast<practice::WrongBankManager*>(&dialog)) {
            manager->loadList();
            if (removing_ != 0 && manager->list()->topLevelItemCount() > 0) {
                manager->list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
                manager->removeTicked();
            }
        }
        return QDialog::Accepted;
    }

    const QString folder_;
    const QString journal_;
    QRandomGenerator random_;
    AutoDialogs dialogs_;
    mainwindow::MainWindow window_;
    qint64 removing_ = 0;
    int backups_ = 0;
    int notes_ = 0;
    QString noteText_;
    QVector<BankBuild> builds_;  // none, or the two builds to alternate between
    qint64 sentinel_ = 0;        // a question whose stem differs between the builds
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 6) {
        std::fprintf(stderr, "usage: quorvex-campaign-driver PROGRAM_FOLDER JOURNAL SEED [BANK_A BANK_B]\n");
        return 2;
    }
    QString folder = args.at(1);
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    QDir().mkpath(folder + testing::kBackupFolder);
    Driver driver(folder, args.at(2), args.at(3).toUInt(), args.mid(4));
    driver.start();
    driver.run();
}
