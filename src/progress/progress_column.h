#pragma once

#include <QHash>
#include <QVector>
#include <Qt>

#include "progress/chapter_progress.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quorvex::progress {

// Each chapter's progress ("32/120 · 81%") at the right end of its row in the chapter tree, and on a
// section or a root the sum of its chapters. A node with nothing answered shows its name alone, over the
// whole width: only the rows with figures give up room for them. The figures are item data, not part of
// the name, so what reads or clicks a node by its name is not changed.
class ProgressColumn {
  public:
    static constexpr int kProgressRole = Qt::UserRole + 40;

    // Draws the figures of the tree's rows from now on.
    explicit ProgressColumn(QTreeWidget& tree);

    // `nodes` in build order and, at the same positions, their chapter ids (0 for a root or a section).
    void show(const QHash<int, ChapterProgress>& progress, const QVector<QTreeWidgetItem*>& nodes,
              const QVector<int>& chapterIds);
};

}  // namespace quorvex::progress
