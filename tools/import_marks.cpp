/*
 * Runs the bank update from the command line. It locks the candidate's file and the output file,
 * lets bankupdate::BankUpdate prepare the update and prints its list of changes, then applies it
 * and reports the written path and the notes in the result. prepare must succeed before changes()
 * is printed and apply() runs. A failure at either step prints the update's own message to err and
 * returns kExitFailed.
 */
#include "import_marks.h"

#include "bank_file.h"
#include "bank_stats.h"
#include "bank_tool.h"
#include "bankupdate/bank_update.h"
#include "notes/question_notes.h"
#include "store/bank_lock.h"
#include "store/connection.h"
#include "store/store_error.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace quorvex::tools {

namespace {

// The notes the written file holds, and those kept aside because the new bank no longer has their
// question, one line each.
void listNotes(const QString& path, QTextStream& out) {
    // Any StoreError from opening or reading is printed in place of the counts. The update has
    // already been written by then, and importMarks still returns kExitOk.
    try {
        store::Connection connection(connectionStringForFile(path));
        const int notes = notes::countNotes(connection);
        const QVector<notes::KeptAsideNote> keptAside = notes::readKeptAsideNotes(connection);
        connection.close();
        out << "笔记：" << notes << " 条在题目上";
        if (keptAside.isEmpty()) {
            out << "。\n";
            return;
        }
        out << "；" << keptAside.size() << " 条所在的题新题库已没有，另外保存在数据文件中，没有删除：\n";
        printKeptAsideNotes(keptAside, out);
    } catch (const store::StoreError& error) {
        out << "笔记：无法读取（" << error.message() << "）\n";
    }
}

}  // namespace

int importMarks(const QString& userPath, const QString& newBankPath, const QString& outputPath,
                QTextStream& out, QTextStream& err) {
    // Neither the candidate's file nor the one written may be in use by the program meanwhile.
    const QString user = QFileInfo(userPath).absoluteFilePath();
    const QString output = QFileInfo(outputPath).absoluteFilePath();
    // The locks live in this vector until the function returns, so they cover prepare, apply and
    // the notes listing. When both paths are the same file, only one lock is taken.
    std::vector<std::unique_ptr<store::BankLock>> locks;
    for (const QString& path : output == user ? QStringList{user} : QStringList{user, output}) {
        locks.push_back(std::make_unique<store::BankLock>(path));
        if (!locks.back()->tryLock()) {
            err << "错误：" << locks.back()->error() << Qt::endl;
            return kExitFailed;
        }
    }

    bankupdate::BankUpdate update(userPath, newBankPath, outputPath, QString());
    if (!update.prepare()) {
        err << "错误：" << bankupdate::failureMessage(update.failure(), update.detail()) << Qt::endl;
        return kExitFailed;
    }
    out << bankupdate::changesReport(update.changes(), 1000) << "\n\n";
    // Flushed so the change list appears before apply() starts writing.
    out.flush();
    if (!update.apply()) {
        err << "错误：" << bankupdate::failureMessage(update.failure(), update.detail()) << Qt::endl;
        return kExitFailed;
    }
    out << bankupdate::updateSummary(update.changes(), update.safetyCopyPath()) << '\n';
    out << "写入：" << output << '\n';
    listNotes(output, out);
    out.flush();
    return kExitOk;
}

}  // namespace quorvex::tools
