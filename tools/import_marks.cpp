#include "import_marks.h"

#include "bank_tool.h"
#include "bankupdate/bank_update.h"
#include "store/bank_lock.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace quorvex::tools {

int importMarks(const QString& userPath, const QString& newBankPath, const QString& outputPath,
                QTextStream& out, QTextStream& err) {
    // Neither the candidate's file nor the one written may be in use by the program meanwhile.
    const QString user = QFileInfo(userPath).absoluteFilePath();
    const QString output = QFileInfo(outputPath).absoluteFilePath();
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
    out.flush();
    if (!update.apply()) {
        err << "错误：" << bankupdate::failureMessage(update.failure(), update.detail()) << Qt::endl;
        return kExitFailed;
    }
    out << bankupdate::updateSummary(update.changes(), update.safetyCopyPath()) << '\n';
    out << "写入：" << output << '\n';
    out.flush();
    return kExitOk;
}

}  // namespace quorvex::tools
