#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QWidget;

namespace quorvex::examroom {

// Makes a fresh exam room for one exam; titleLevelIndex is the candidate screen's selector index
// (1 = 副高级职称 preset).
using ExamRoomFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent, int titleLevelIndex)>;

}  // namespace quorvex::examroom
