// The fault campaign: every write path of the program is run once to count the points where it writes
// (the engine's writes, syncs, truncates, deletes and opens for writing, through FaultVfs, and the
// program's own file steps, through store::setFileStepCheck), then again with a failing disk at each
// point in turn: every point where there are fewer than kMostPoints, an even spread of kMostPoints
// otherwise (its start chosen by QUORVEX_FAULTS_SEED). Odd points fail as a full disk, even ones as an
// input/output error.
//
// After each: the candidate was told in Chinese what failed, and never "成功" on a failure; the
// engine's integrity check passes; the bank holds what it held before the action, or what the action
// leaves when it completed before the fault; and the same action without the fault succeeds and leaves
// what it should.
//
// The actions are those the windows call, with the texts the windows show on a failure.

#include "bank_file.h"
#include "bankupdate/bank_update.h"
#include "examroom/exam_counts.h"
#include "examroom/exam_options.h"
#include "examroom/exam_session.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_mistakes.h"
#include "examroom/paper_walk.h"
#include "fault_vfs.h"
#include "maintenance/content_digest.h"
#include "maintenance/database_copy.h"
#include "maintenance/maintenance_texts.h"
#include "notes/question_notes.h"
#include "practice/grading_store.h"
#include "review/review_options.h"
#include "stats/history_recorder.h"
#include "store/connection.h"
#include "store/file_writes.h"
#include "store/query.h"
#include "store/store_error.h"
#include "study/page_command.h"
#include "test_program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>

namespace store = quorvex::store;
using quorvex::testing::FaultVfs;
using quorvex::testing::TestProgramFolder;

namespace {

constexpr int kMostPoints = 200;

// What an action told the candidate: nothing on success, the window's text on a failure.
struct Outcome {
    bool ok = false;
    QString message;
};

Outcome succeeded() {
    return {true, QString()};
}
Outcome failed(const QString& message) {
    return {false, message};
}

// The whole bank as one text, per query, for the comparisons after an action.
QString rowsOf(store::Connection& connection, const QStringList& queries) {
    QStringList lines;
    for (const QString& sql : queries) {
        store::Query query(connection);
        query.setSql(sql);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QStringList fields;
            for (const QString& name : query.fieldNames()) {
                fields.append(query.fieldByName(name).asString());
            }
            lines.append(fields.join(u'|'));
        }
        query.close();
        lines.append(QStringLiteral("--"));
    }
    return lines.join(u'\n');
}

bool hasTable(store::Connection& connection, const QString& table) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select name from sqlite_master where type='table' and name=?"));
    query.setParams({table});
    query.open();
    return !query.isEmpty();
}

// Rows of `table` when it exists, "absent" otherwise.
QString tableRows(store::Connection& connection, const QString& table, const QString& columns = "*") {
    if (!hasTable(connection, table)) {
        return table + QStringLiteral(": absent");
    }
    return table + QStringLiteral(":\n") +
           rowsOf(connection, {QStringLiteral("select %1 from %2 order by 1").arg(columns, table)});
}

bool toldInChinese(const QString& message) {
    bool chinese = false;
    for (const QChar c : message) {
        chinese = chinese || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
    }
    return chinese && !message.contains(QStringLiteral("成功"));
}

const QDateTime kWhen(QDate(2024, 6, 11), QTime(9, 30, 0));

// One program folder for a path: its bank as it was before the action, restored before each try.
class Bench {
  public:
    Bench() : folder_(quorvex::testing::smallBankJson()) {
        QVERIFY(outside_.isValid());
        connection_.setConnectionString(store::connectionStringFor(folder_.path()));
    }

    store::Connection& connection() { return connection_; }
    QString databasePath() const { return folder_.databasePath(); }
    QString dataFolder() const { return QFileInfo(folder_.databasePath()).absolutePath(); }
    QString outside(const QString& name) const { return outside_.filePath(name); }

    // Keeps the bank as it is now: every try starts from it.
    void keep() {
        closeAll();
        QFile file(databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept_ = file.readAll();
    }

    // The bank as kept, every file the actions leave beside it gone. The file is written over in place,
    // so that the kept engine handle (and its key) serves on: the engine sees the change by itself.
    void reset() {
        connection_.close();
        const QDir data(dataFolder());
        const QString bankName = QFileInfo(databasePath()).fileName();
        for (const QString& name : data.entryList(QDir::Files | QDir::Hidden)) {
            if (name != bankName) {
                QFile::remove(data.filePath(name));
            }
        }
        const QDir outside(outside_.path());
        for (const QString& name : outside.entryList(QDir::Files | QDir::Hidden)) {
            if (!keptOutside_.contains(name)) {
                QFile::remove(outside.filePath(name));
            }
        }
        QFile file(databasePath());
        // A file put in place by a restore or an update carries a salt of its own: the kept handle's key
        // does not fit the kept bank then.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool sameSalt = file.read(16) == kept_.left(16);
        file.close();
        if (!sameSalt) {
            store::Connection::releaseFile(databasePath());
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(kept_), kept_.size());
        file.close();
    }

    // A file outside the data folder that reset() leaves in place.
    void keepOutside(const QString& name) { keptOutside_.append(name); }

    void closeAll() {
        connection_.close();
        store::Connection::releaseFile(databasePath());
    }

  private:
    TestProgramFolder folder_;
    QTemporaryDir outside_;
    store::Connection connection_;
    QByteArray kept_;
    QStringList keptOutside_;
};

// A write path: made ready once (its bank kept after that), then acted on again and again.
struct WritePath {
    QString name;
    std::function<void(Bench&)> prepare;
    std::function<Outcome(Bench&)> act;
    // What the action changes, read back.
    std::function<QString(Bench&)> state;
    // The points tried when there are more (QUORVEX_FAULTS_MOST sets it for every path).
    int most = kMostPoints;
};

// What the bank holds, for "nothing changed": every table's content.
QByteArray digestOf(Bench& bench) {
    QString error;
    const QByteArray digest = quorvex::maintenance::contentDigest(bench.connection().engineHandle(), &error);
    bench.connection().close();
    return digest.isEmpty() ? error.toUtf8() : digest;
}

QString integrityOf(Bench& bench) {
    try {
        const QString result =
            rowsOf(bench.connection(), {QStringLiteral("PRAGMA integrity_check")}).section(u'\n', 0, 0);
        bench.connection().close();
        return result;
    } catch (const store::StoreError& error) {
        bench.connection().close();
        return error.message();
    }
}

// A StoreError as the windows show it, after `prefix`.
template <typename Work>
Outcome guarded(store::Connection& connection, const QString& prefix, Work&& work) {
    try {
        Outcome outcome = work();
        connection.close();
        return outcome;
    } catch (const store::StoreError& error) {
        connection.close();
        return failed(prefix + error.message());
    }
}

QString copyFailureText(const quorvex::maintenance::CopyResult& result, bool restore) {
    namespace m = quorvex::maintenance;
    if (restore) {
        return result.diskFull
                   ? m::kRestoreDiskFull
                   : m::kRestoreFailed + QStringLiteral("\n（") + result.error + QStringLiteral("）");
    }
    return result.diskFull ? m::kBackupDiskFull : m::kBackupFailed;
}

QVector<WritePath> writePaths() {
    using namespace quorvex;
    QVector<WritePath> paths;

    paths.append({QStringLiteral("收藏"),
                  {},
                  [](Bench& bench) {
                      // The page command shows the engine's message on a failure.
                      return guarded(bench.connection(), QString(), [&] {
                          const std::optional<bool> now = study::toggleFavourite(bench.connection(), 1);
                          return now ? succeeded() : failed(QStringLiteral("没有这道题"));
                      });
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "question", "id, scbt"); }});

    paths.append(
        {QStringLiteral("笔记"),
         {},
         [](Bench& bench) {
             // NoteEditor::save.
             return guarded(bench.connection(), QStringLiteral("笔记未能保存："), [&] {
                 const notes::SaveOutcome saved =
                     notes::saveNote(bench.connection(), 2, QStringLiteral("记住：噪声属于物理因素"));
                 return saved == notes::SaveOutcome::Saved ? succeeded() : failed("没有保存");
             });
         },
         [](Bench& bench) { return tableRows(bench.connection(), "question_note", "question_id, body"); }});

    paths.append(
        {QStringLiteral("评分"),
         [](Bench& bench) {
             // The latest grading before this one: its flags and its sheet give way.
             bench.connection().execute(QStringLiteral("update question set ct='1', ct1='1' where id=6"));
             bench.connection().execute(
                 QStringLiteral("insert into fenshu (tx, sts, dd) values ('旧', '1', '0')"));
         },
         [](Bench& bench) {
             // PageGrader::grade.
             try {
                 practice::writeGrading(bench.connection(), {1, 3},
                                        {{QStringLiteral("A1型题"), 3, 1}, {QStringLiteral("B1型题"), 2, 2}});
                 bench.connection().close();
                 return succeeded();
             } catch (const std::exception& error) {
                 bench.connection().close();
                 return failed(practice::gradingNotSavedMessage(QString::fromUtf8(error.what())));
             }
         },
         [](Bench& bench) {
             return tableRows(bench.connection(), "question", "id, ct, ct1") +
                    tableRows(bench.connection(), "fenshu");
         }});

    paths.append({QStringLiteral("错题移除"),
                  [](Bench& bench) {
                      bench.connection().execute(
                          QStringLiteral("update question set ct='1' where id in (2, 4, 6)"));
                  },
                  [](Bench& bench) {
                      // WrongBankManager::removeTicked shows the engine's message.
                      return guarded(bench.connection(), QString(), [&] {
                          practice::removeFromWrongBank(bench.connection(), {2, 6});
                          return succeeded();
                      });
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "question", "id, ct"); }});

    paths.append({QStringLiteral("学习记录"),
                  {},
                  [](Bench& bench) {
                      // A graded page's history and its answers (the review schedule reads them).
                      return guarded(bench.connection(), QStringLiteral("本次成绩未能记入学习统计："), [&] {
                          stats::StudyPageRecord page;
                          page.gradedAt = kWhen;
                          page.chapterId = 3;
                          page.view = stats::kExerciseView;
                          page.types = {{QStringLiteral("A1型题"), 2, 1}};
                          page.answers = {{1, true, false}, {2, false, false}};
                          return stats::recordStudyPage(bench.connection(), page) != 0 ? succeeded()
                                                                                       : failed("没有记录");
                      });
                  },
                  [](Bench& bench) {
                      return tableRows(bench.connection(), "history_page") +
                             tableRows(bench.connection(), "answer_log");
                  }});

    paths.append({QStringLiteral("组卷"),
                  {},
                  [](Bench& bench) {
                      // ExamRoom::drawPaper shows the engine's message.
                      return guarded(bench.connection(), QString(), [&] {
                          examroom::SeededRandom random(7);
                          examroom::PaperDrawer drawer(bench.connection(), random);
                          const examroom::PaperCounts counts = drawer.readCounts();
                          return drawer.draw(counts).isEmpty() ? failed("没有试题") : succeeded();
                      });
                  },
                  [](Bench& bench) {
                      return tableRows(bench.connection(), "sj") +
                             tableRows(bench.connection(), "question", "id, lx");
                  }});

    paths.append({QStringLiteral("考试作答"),
                  [](Bench& bench) {
                      examroom::SeededRandom random(7);
                      examroom::PaperDrawer drawer(bench.connection(), random);
                      QVERIFY(!drawer.draw(drawer.readCounts()).isEmpty());
                  },
                  [](Bench& bench) {
                      // ExamRoom shows the step's messages; the paper in memory keeps the answer.
                      examroom::ExamSession session(bench.connection(),
                                                    examroom::readPaper(bench.connection()));
                      session.start();
                      examroom::ScreenSnapshot screen;
                      for (const QString& id : session.screenIds()) {
                          screen.insert(id, {true, screen.isEmpty(), QStringLiteral("A")});
                      }
                      const examroom::ExamStep step = session.next(screen);
                      bench.connection().close();
                      if (!step.messages.isEmpty()) {
                          return failed(step.messages.join(u'\n'));
                      }
                      return session.paper().constFirst().tjda == QStringLiteral("A") ? succeeded()
                                                                                      : failed("没有作答");
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "sj", "tid, tjda"); }});

    paths.append({QStringLiteral("交卷"),
                  {},
                  [](Bench& bench) {
                      // ExamRoom::recordInHistory.
                      return guarded(bench.connection(), QStringLiteral("本次考试成绩未能记入学习统计："),
                                     [&] {
                                         stats::ExamPaperRecord paper;
                                         paper.startedAt = kWhen.addSecs(-600);
                                         paper.handedInAt = kWhen;
                                         paper.minutesUsed = 10;
                                         paper.countsSet = {2, 0, 0, 0};
                                         paper.questions = {2, 0, 0, 0};
                                         paper.correct = {1, 0, 0, 0};
                                         paper.answers = {{1, true, false}, {3, false, false}};
                                         stats::recordExamPaper(bench.connection(), paper);
                                         return succeeded();
                                     });
                  },
                  [](Bench& bench) {
                      return tableRows(bench.connection(), "history_exam") +
                             tableRows(bench.connection(), "answer_log");
                  }});

    paths.append({QStringLiteral("错题加入"),
                  {},
                  [](Bench& bench) {
                      // ExamRoom::addMistakesToWrongBank.
                      return guarded(bench.connection(), QStringLiteral("错题未能加入错题库："), [&] {
                          examroom::addToWrongBank(bench.connection(), {3, 4});
                          return succeeded();
                      });
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "question", "id, ct"); }});

    paths.append({QStringLiteral("考试设置"),
                  {},
                  [](Bench& bench) {
                      return guarded(bench.connection(), QString(), [&] {
                          examroom::writeAutoHandIn(bench.connection(),
                                                    !examroom::readAutoHandIn(bench.connection()));
                          return succeeded();
                      });
                  },
                  [](Bench& bench) {
                      return QString::number(quorvex::examroom::readAutoHandIn(bench.connection()));
                  }});

    paths.append({QStringLiteral("考试题量"),
                  {},
                  [](Bench& bench) {
                      // ExamSettingsDialog::save shows the engine's message.
                      return guarded(bench.connection(), QString(), [&] {
                          examroom::writeExamCounts(bench.connection(),
                                                    {QStringLiteral("3"), QStringLiteral("1"),
                                                     QStringLiteral("1"), QStringLiteral("0")});
                          return succeeded();
                      });
                  },
                  [](Bench& bench) {
                      const examroom::ExamCountTexts counts = examroom::readExamCounts(bench.connection());
                      return QStringList(counts.begin(), counts.end()).join(u',');
                  }});

    paths.append(
        {QStringLiteral("导出考试记录"),
         [](Bench& bench) {
             QFile old(bench.outside(QStringLiteral("考试记录.csv")));
             QVERIFY(old.open(QIODevice::WriteOnly));
             old.write("earlier export\n");
             bench.keepOutside(QStringLiteral("考试记录.csv"));
         },
         [](Bench& bench) {
             // StatisticsWindow::exportExamHistory.
             const QString path = bench.outside(QStringLiteral("考试记录.csv"));
             QString error;
             if (store::writeWholeFile(path, QByteArray(64 * 1024, 'r'), &error)) {
                 return succeeded();
             }
             return failed(QStringLiteral("导出失败：") + QDir::toNativeSeparators(path) + u'\n' + error);
         },
         [](Bench& bench) {
             // The file whole, old or new, and nothing else left beside it.
             QFile file(bench.outside(QStringLiteral("考试记录.csv")));
             QStringList names = QDir(bench.outside(QString())).entryList(QDir::Files | QDir::Hidden);
             names.sort();
             return file.open(QIODevice::ReadOnly)
                        ? QString::number(qHash(file.readAll())) + u' ' + names.join(u',')
                        : QStringLiteral("no file");
         }});

    paths.append(
        {QStringLiteral("复习设置"),
         {},
         [](Bench& bench) {
             // The settings window shows what writeReviewOptions returns.
             review::ReviewOptions options;
             options.retention = 0.85;
             options.dailyLimit = 30;
             options.mastery = false;
             return guarded(bench.connection(), QString(), [&] {
                 const QString refusal = review::writeReviewOptions(bench.connection(), options);
                 return refusal.isEmpty() ? succeeded() : failed(refusal);
             });
         },
         [](Bench& bench) {
             const review::ReviewOptions read = review::readReviewOptions(bench.connection());
             return QStringLiteral("%1 %2 %3").arg(read.retention).arg(read.dailyLimit).arg(read.mastery);
         }});

    paths.append({QStringLiteral("备份"),
                  {},
                  [](Bench& bench) {
                      const maintenance::CopyResult result = maintenance::backupDatabase(
                          bench.databasePath(), bench.outside(QStringLiteral("备份.bak")));
                      return result.ok ? succeeded() : failed(copyFailureText(result, false));
                  },
                  [](Bench& bench) {
                      // Whole or absent: a sound bank file when the name is there.
                      const QString target = bench.outside(QStringLiteral("备份.bak"));
                      if (!QFileInfo::exists(target)) {
                          return QStringLiteral("no backup");
                      }
                      return maintenance::isBankFile(target) ? QStringLiteral("backup")
                                                             : QStringLiteral("broken");
                  }});

    paths.append({QStringLiteral("还原"),
                  [](Bench& bench) {
                      // A backup holding a favourite the bank does not.
                      bench.connection().execute(QStringLiteral("update question set scbt='1' where id=5"));
                      bench.closeAll();
                      QVERIFY(
                          maintenance::backupDatabase(bench.databasePath(), bench.outside("备份.bak")).ok);
                      bench.keepOutside(QStringLiteral("备份.bak"));
                      bench.connection().execute(QStringLiteral("update question set scbt='' where id=5"));
                  },
                  [](Bench& bench) {
                      const maintenance::CopyResult result = maintenance::restoreDatabase(
                          bench.outside(QStringLiteral("备份.bak")), bench.databasePath());
                      return result.ok ? succeeded() : failed(copyFailureText(result, true));
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "question", "id, scbt"); }});

    paths.append({QStringLiteral("更新题库"),
                  [](Bench& bench) {
                      // The new bank: a stem changed. The candidate's favourite must stay.
                      const QString newBank = bench.outside(QStringLiteral("new.mdb"));
                      bench.closeAll();
                      QVERIFY(QFile::copy(bench.databasePath(), newBank));
                      bench.keepOutside(QStringLiteral("new.mdb"));
                      store::Connection other(quorvex::tools::connectionStringForFile(newBank));
                      other.execute(QStringLiteral(
                          "update question set content='下列属于物理性有害因素的是' where id=1"));
                      other.close();
                      store::Connection::releaseFile(newBank);
                      bench.connection().execute(QStringLiteral("update question set scbt='1' where id=2"));
                  },
                  [](Bench& bench) {
                      bankupdate::BankUpdate update(bench.databasePath(),
                                                    bench.outside(QStringLiteral("new.mdb")),
                                                    bench.databasePath(), bench.dataFolder());
                      if (update.prepare() && update.apply()) {
                          return succeeded();
                      }
                      return failed(bankupdate::failureMessage(update.failure(), update.detail()));
                  },
                  [](Bench& bench) { return tableRows(bench.connection(), "question", "id, content, scbt"); },
                  // Some six hundred points, each try a whole update and its check: a spread of 16 in
                  // the test command, 200 with QUORVEX_FAULTS_MOST=200.
                  16});
    return paths;
}

// A small tmpfs mounted at a folder while it lives (the machine may not allow it: mounted() says).
class SmallDisk {
  public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
        QDir().mkpath(folder);
        mounted_ = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), folder});
    }
    ~SmallDisk() {
        if (mounted_) {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool setReadOnly(bool readOnly) {
        return run({QStringLiteral("-o"),
                    readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"), folder_});
    }

  private:
    static bool run(const QStringList& arguments) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
               mount.exitCode() == 0;
    }

    QString folder_;
    bool mounted_ = false;
};

QByteArray bankDigest(const QString& path) {
    QString error;
    return quorvex::maintenance::contentDigestOfFile(path, store::kDatabasePassword, &error);
}

}  // namespace

class FaultCampaign : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void writePathsSurviveFaults();
    void backupToAFullDisk();
    void readOnlyDataFolder();
    void cleanupTestCase();

  private:
    // A failing disk for the program's own file steps, counted with the engine's.
    static int programStep(store::FileStep step, const QString& path);

    int injected_ = 0;
    int survived_ = 0;
    std::unique_ptr<FaultVfs> disk_;
};

int FaultCampaign::programStep(store::FileStep step, const QString&) {
    return FaultVfs::programStep(step == store::FileStep::Write);
}

void FaultCampaign::initTestCase() {
    disk_ = std::make_unique<FaultVfs>();
    store::setFileStepCheck(&FaultCampaign::programStep);
}

void FaultCampaign::cleanupTestCase() {
    store::setFileStepCheck({});
    disk_.reset();
    qInfo("faults: %d injected, %d survived", injected_, survived_);
}

void FaultCampaign::writePathsSurviveFaults() {
    const int seed = qEnvironmentVariableIsSet("QUORVEX_FAULTS_SEED")
                         ? qEnvironmentVariableIntValue("QUORVEX_FAULTS_SEED")
                         : 20240611;
    QStringList failures;
    const QString only = qEnvironmentVariable("QUORVEX_FAULTS_PATH");
    for (const WritePath& path : writePaths()) {
        if (!only.isEmpty() && path.name != only) {
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        Bench bench;
        if (path.prepare) {
            path.prepare(bench);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        bench.keep();
        if (QTest::currentTestFailed()) {
            return;
        }
        bench.reset();
        const QByteArray before = digestOf(bench);
        const QString stateBefore = path.state(bench);
        bench.closeAll();

        // Once without a fault: how many points, and what the action leaves.
        disk_->count();
        const Outcome clean = path.act(bench);
        const int points = disk_->points();
        QVERIFY2(clean.ok,
                 qPrintable(path.name + QStringLiteral(" fails without a fault: ") + clean.message));
        const QString stateAfter = path.state(bench);
        bench.connection().close();
        QVERIFY2(stateAfter != stateBefore, qPrintable(path.name + QStringLiteral(" changes nothing")));
        QVERIFY2(points > 0, qPrintable(path.name + QStringLiteral(" writes nothing")));
        qInfo("%s: %d points, counted in %lld ms", qPrintable(path.name), points, timer.elapsed());

        QVector<int> tried;
        const int most = qEnvironmentVariableIsSet("QUORVEX_FAULTS_MOST")
                             ? qEnvironmentVariableIntValue("QUORVEX_FAULTS_MOST")
                             : path.most;
        if (points <= most) {
            for (int point = 1; point <= points; ++point) {
                tried.append(point);
            }
        } else {
            for (int i = 0; i < most; ++i) {
                tried.append(1 + static_cast<int>((static_cast<qint64>(i) * points + seed % points) / most) %
                                     points);
            }
        }

        for (const int point : tried) {
            bench.reset();
            const FaultVfs::Kind kind = point % 2 == 1 ? FaultVfs::Kind::DiskFull : FaultVfs::Kind::IoError;
            disk_->arm(point, kind);
            const Outcome outcome = path.act(bench);
            disk_->disarm();
            bench.connection().close();
            if (!disk_->fired()) {
                continue;  // the action took another way this time and wrote less
            }
            ++injected_;
            const QString where = QStringLiteral("%1, point %2 of %3 (%4, seed %5): ")
                                      .arg(path.name)
                                      .arg(point)
                                      .arg(points)
                                      .arg(kind == FaultVfs::Kind::DiskFull ? "disk full" : "I/O error")
                                      .arg(seed);
            QStringList wrong;
            if (!outcome.ok && !toldInChinese(outcome.message)) {
                wrong.append(QStringLiteral("told \"%1\"").arg(outcome.message));
            }
            const QString integrity = integrityOf(bench);
            if (integrity != QLatin1String("ok")) {
                wrong.append(QStringLiteral("integrity: ") + integrity);
            }
            QString state;
            QByteArray digest;
            try {
                state = path.state(bench);
                digest = digestOf(bench);
            } catch (const store::StoreError& error) {
                wrong.append(QStringLiteral("cannot read the bank: ") + error.message());
            }
            bench.connection().close();
            const bool asBefore = digest == before && state == stateBefore;
            const bool asAfter = state == stateAfter;
            if (outcome.ok && !asAfter) {
                wrong.append(QStringLiteral("told success, but the bank is not as the action leaves it"));
            } else if (!asBefore && !asAfter) {
                wrong.append(QStringLiteral("the bank is neither as before nor as after:\n") + state);
            }
            if (asBefore && !outcome.ok) {
                const Outcome again = path.act(bench);
                const QString stateAgain = again.ok ? path.state(bench) : QString();
                bench.connection().close();
                if (!again.ok) {
                    wrong.append(QStringLiteral("the next try fails: ") + again.message);
                } else if (stateAgain != stateAfter) {
                    wrong.append(QStringLiteral("the next try leaves another bank:\n") + stateAgain);
                }
            }
            if (wrong.isEmpty()) {
                ++survived_;
            } else {
                failures.append(where + wrong.join(QStringLiteral("; ")));
            }
        }
        bench.closeAll();
        qInfo("%s: %d points, %d tried, %lld ms", qPrintable(path.name), points,
              static_cast<int>(tried.size()), timer.elapsed());
    }
    for (const QString& failure : failures) {
        qWarning("%s", qPrintable(failure));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 faults not survived").arg(failures.size())));
}

// A backup over an older one on a disk with room for less than a bank: refused as a full disk, the older
// backup and the bank untouched, no work file left; the next backup, with room, succeeds.
void FaultCampaign::backupToAFullDisk() {
    Bench bench;
    bench.closeAll();
    const qint64 bankSize = QFileInfo(bench.databasePath()).size();
    const QString diskFolder = bench.outside(QStringLiteral("stick"));
    SmallDisk disk(diskFolder, bankSize * 3 / 2 + 64 * 1024);
    if (!disk.mounted()) {
        QSKIP(
            "this machine cannot mount a small disk (tmpfs): the full disk is tried through the fault layer "
            "only");
    }
    const QString target = diskFolder + QStringLiteral("/Quorvex数据备份.bak");
    QVERIFY(quorvex::maintenance::backupDatabase(bench.databasePath(), target).ok);
    const QByteArray olderBackup = bankDigest(target);
    QVERIFY(!olderBackup.isEmpty());
    store::Connection::releaseFile(target);

    // The favourite makes the bank differ from the older backup; the filler leaves half a bank of room.
    QVERIFY(quorvex::study::toggleFavourite(bench.connection(), 1).has_value());
    bench.closeAll();
    const QByteArray bank = bankDigest(bench.databasePath());
    {
        QFile filler(diskFolder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        filler.resize(filler.size() - bankSize / 2);
    }

    const quorvex::maintenance::CopyResult full =
        quorvex::maintenance::backupDatabase(bench.databasePath(), target);
    QVERIFY(!full.ok);
    QVERIFY2(full.diskFull, qPrintable(full.error));
    QCOMPARE(copyFailureText(full, false), quorvex::maintenance::kBackupDiskFull);
    store::Connection::releaseFile(target);
    QCOMPARE(bankDigest(target), olderBackup);
    QStringList left = QDir(diskFolder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({QStringLiteral("Quorvex数据备份.bak"), QStringLiteral("filler")}));
    QCOMPARE(bankDigest(bench.databasePath()), bank);

    QVERIFY(QFile::remove(diskFolder + QStringLiteral("/filler")));
    QVERIFY(quorvex::maintenance::backupDatabase(bench.databasePath(), target).ok);
    store::Connection::releaseFile(target);
    QCOMPARE(bankDigest(target), bank);
}

// The Data folder read-only at start and while the program runs: the bank is read, a change is refused
// with words saying the file cannot be written, and once the folder is writable again the change is
// saved and nothing was lost.
void FaultCampaign::readOnlyDataFolder() {
    Bench bench;
    bench.closeAll();
    QFile original(bench.databasePath());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    SmallDisk data(bench.dataFolder(), bytes.size() * 4 + 256 * 1024);
    if (!data.mounted()) {
        QSKIP("this machine cannot mount a small disk (tmpfs) over the Data folder");
    }
    {
        QFile file(bench.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QVERIFY(QFile::setPermissions(bench.databasePath(), QFile::ReadOwner | QFile::WriteOwner));
    const auto favourites = [&] {
        const QString rows =
            rowsOf(bench.connection(), {QStringLiteral("select id from question where scbt='1'")});
        bench.connection().close();
        return rows;
    };
    const auto toggle = [&](qint64 id) {
        return guarded(bench.connection(), QString(), [&] {
            return quorvex::study::toggleFavourite(bench.connection(), id).has_value() ? succeeded()
                                                                                       : failed("没有这道题");
        });
    };

    // At start: read-only before the bank is first opened.
    QVERIFY(data.setReadOnly(true));
    const QString before = favourites();
    Outcome refused = toggle(1);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.message.contains(QStringLiteral("只读")), qPrintable(refused.message));
    QCOMPARE(favourites(), before);
    QVERIFY(data.setReadOnly(false));
    QVERIFY2(toggle(1).ok, "a change once the folder is writable again");
    const QString afterFirst = favourites();
    QVERIFY(afterFirst != before);

    // While running: the kept handle is open when the folder turns read-only (the system refuses to
    // remount a disk with a file open for writing, so the handles are let go first, as at a restore).
    bench.closeAll();
    QVERIFY(data.setReadOnly(true));
    refused = toggle(2);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.message.contains(QStringLiteral("只读")), qPrintable(refused.message));
    QCOMPARE(favourites(), afterFirst);
    QVERIFY(data.setReadOnly(false));
    QVERIFY2(toggle(2).ok, "a change once the folder is writable again");
    QVERIFY(favourites() != afterFirst);
    bench.closeAll();
    QCOMPARE(integrityOf(bench), QStringLiteral("ok"));
    bench.closeAll();
}

QTEST_GUILESS_MAIN(FaultCampaign)
#include "test_fault_campaign.moc"
