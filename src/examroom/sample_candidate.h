#pragma once

#include <QString>

namespace quorvex::examroom {

// The sample candidate of the exam hall, shown on the candidate screen and in the exam room's site box.
inline const QString kSampleCandidateName = QStringLiteral("测试考生");
inline const QString kSampleExamSite = QStringLiteral("测试考场");

}  // namespace quorvex::examroom
