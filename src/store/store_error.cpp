/*
 * Turns an engine failure into the text a StoreError shows the user. It picks a fixed Chinese
 * sentence from the result code, then adds the context and the engine's message in full-width
 * brackets.
 */
#include "store_error.h"

#include <sqlcipher/sqlite3.h>

namespace quorvex::store {

QString StoreError::summaryFor(int engineCode, const QString& engineMessage) {
    // Masking with 0xff keeps only the primary result code, so an extended code lands in its
    // primary case. For example, SQLITE_IOERR_READ (266) gives 266 & 0xff = 10, which is
    // SQLITE_IOERR. Code 0, a fault the store found itself, matches no case.
    switch (engineCode & 0xff) {
        case SQLITE_READONLY:
            return QStringLiteral("题库文件是只读的，更改无法保存。");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("题库文件正被其他程序使用，请稍后再试。");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("题库文件已损坏，或者不是本软件的题库（密码不对）。");
        case SQLITE_FULL:
            return QStringLiteral("磁盘已满，更改无法保存。");
        case SQLITE_CANTOPEN:
            return QStringLiteral("无法打开题库文件。");
        case SQLITE_IOERR:
            return QStringLiteral("读写题库文件时出错。");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral("没有读写题库文件的权限。");
        case SQLITE_NOMEM:
            return QStringLiteral("内存不足，数据库操作没有完成。");
        default:
            break;
    }
    // Only codes without a sentence of their own reach this check, 0 among them; a missing table
    // is recognised by the message text alone.
    if (engineMessage.startsWith(QLatin1String("no such table"))) {
        return QStringLiteral("题库缺少数据表。");
    }
    return QStringLiteral("数据库操作失败。");
}

QString StoreError::composeMessage(const QString& context, const QString& engineMessage, int engineCode) {
    // With an empty engine message the brackets hold just the context, with no trailing ": ".
    const QString detail = engineMessage.isEmpty() ? context : context + QStringLiteral(": ") + engineMessage;
    return summaryFor(engineCode, engineMessage) + QStringLiteral("\n（") + detail + QStringLiteral("）");
}

}  // namespace quorvex::store
