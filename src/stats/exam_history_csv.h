#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "stats/study_statistics.h"

namespace quorvex::stats {

// The exam history as a CSV file that a spreadsheet opens with the Chinese texts intact: UTF-8 with a
// byte-order mark, comma-separated, CRLF line ends (RFC 4180). One row per paper in the given order;
// a type's score is empty when the paper had no question of that type.
QStringList examHistoryCsvHeader();
QByteArray examHistoryCsv(const QVector<ExamRow>& rows);

// A field as CSV writes it: quoted when it holds a comma, a quote or a line break (quotes doubled).
QString csvField(const QString& text);

}  // namespace quorvex::stats
