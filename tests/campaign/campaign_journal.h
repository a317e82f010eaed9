#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvex::testing {

// The crash campaign's journal: the program's driver writes one line before each action ("begin"), naming
// the marks the action may change, and one line after it ("done"), with every mark the bank then holds.
// The checker reads it after a kill: the marks of the last "done" line must all be in the bank, except
// those the action begun after it may have changed.
//
//   begin <action> scbt:<ids> ct:<ids>     ids: "1,5,9", "*" (any), "-" (none)
//   done <action> scbt:<ids> ct:<ids>      ids: every question marked, "-" for none

struct MarkSet {
    bool any = false;  // "*"
    QSet<qint64> ids;

    bool contains(qint64 id) const { return any || ids.contains(id); }

    QString toText() const {
        if (any) {
            return QStringLiteral("*");
        }
        if (ids.isEmpty()) {
            return QStringLiteral("-");
        }
        QList<qint64> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (const qint64 id : sorted) {
            parts.append(QString::number(id));
        }
        return parts.join(u',');
    }

    static MarkSet fromText(const QString& text) {
        MarkSet set;
        if (text == QLatin1String("*")) {
            set.any = true;
        } else if (text != QLatin1String("-")) {
            for (const QString& part : text.split(u',')) {
                set.ids.insert(part.toLongLong());
            }
        }
        return set;
    }
};

struct JournalLine {
    QString kind;  // "begin" or "done"
    QString action;
    MarkSet favourites;  // question.scbt
    MarkSet wrong;       // question.ct

    QString toText() const {
        return kind + u' ' + action + QStringLiteral(" scbt:") + favourites.toText() +
               QStringLiteral(" ct:") + wrong.toText();
    }

    static std::optional<JournalLine> fromText(const QString& text) {
        const QStringList parts = text.trimmed().split(u' ');
        if (parts.size() != 4 || !parts.at(2).startsWith(QLatin1String("scbt:")) ||
            !parts.at(3).startsWith(QLatin1String("ct:"))) {
            return std::nullopt;
        }
        return JournalLine{parts.at(0), parts.at(1), MarkSet::fromText(parts.at(2).mid(5)),
                           MarkSet::fromText(parts.at(3).mid(3))};
    }
};

// Folder and file names the driver and the checker share.
inline const QString kBackupFolder = QStringLiteral("backups");
inline const QString kBackupMarker = QStringLiteral("Quorvex医药软件数据备份");
inline const QByteArray kReadyLine = "ready";

}  // namespace quorvex::testing
