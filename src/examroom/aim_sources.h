#pragma once

#include <QDate>
#include <QHash>

#include "examroom/aimed_picks.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// What the aimed ways of 组卷方式 read besides the bank, inside the drawing's transaction. Throw StoreError.

// The rate of every chapter with graded study pages (right answers / questions of all its pages, every
// view). Makes the history tables when missing.
ChapterRates readChapterRates(store::Connection& connection);

// The chapter (readtext.treeid) of every group, by group id.
QHash<qint64, qint64> readGroupChapters(store::Connection& connection);

// The Julian day each question fell due, for every question due on `today` or earlier under the daily
// review's schedule (its retention as set); questions never answered are not due.
QHash<qint64, qint64> readDueDays(store::Connection& connection, const QDate& today);

}  // namespace quorvex::examroom
