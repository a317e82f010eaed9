#pragma once

#include <QHash>
#include <QVector>

#include "progress/chapter_progress.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quorvex::progress {

// The chapter tree's second column: each chapter's progress ("32/120 · 81%"), and on a section or a root
// the sum of its chapters. A node with nothing answered stays empty. The chapter names keep the first
// column, so what reads or clicks a node by its name is not changed.
class ProgressColumn {
  public:
    static constexpr int kColumn = 1;

    // Gives the tree its second column.
    explicit ProgressColumn(QTreeWidget& tree);

    // `nodes` in build order and, at the same positions, their chapter ids (0 for a root or a section).
    void show(const QHash<int, ChapterProgress>& progress, const QVector<QTreeWidgetItem*>& nodes,
              const QVector<int>& chapterIds);

  private:
    QTreeWidget& tree_;
};

}  // namespace quorvex::progress
