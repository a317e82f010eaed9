#include "progress/progress_column.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace quorvex::progress {

ProgressColumn::ProgressColumn(QTreeWidget& tree) : tree_(tree) {
    tree_.setColumnCount(kColumn + 1);
    tree_.header()->setStretchLastSection(false);
    tree_.header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_.header()->setSectionResizeMode(kColumn, QHeaderView::ResizeToContents);
}

void ProgressColumn::show(const QHash<int, ChapterProgress>& progress, const QVector<QTreeWidgetItem*>& nodes,
                          const QVector<int>& chapterIds) {
    QHash<QTreeWidgetItem*, ChapterProgress> sums;
    for (int i = 0; i < nodes.size() && i < chapterIds.size(); ++i) {
        const auto found = progress.constFind(chapterIds[i]);
        if (chapterIds[i] == 0 || found == progress.constEnd()) {
            continue;
        }
        for (QTreeWidgetItem* node = nodes[i]; node != nullptr; node = node->parent()) {
            sums[node] += *found;
        }
    }
    const QColor ink = tree_.palette().color(QPalette::PlaceholderText);
    for (QTreeWidgetItem* node : nodes) {
        const ChapterProgress sum = sums.value(node);
        node->setText(kColumn, progressText(sum));
        node->setTextAlignment(kColumn, Qt::AlignRight | Qt::AlignVCenter);
        node->setForeground(kColumn, ink);
        node->setToolTip(kColumn, sum.answered > 0
                                      ? QStringLiteral("已做 %1 题，共 %2 题；最近一次作答答对 %3 题")
                                            .arg(sum.answered)
                                            .arg(sum.total)
                                            .arg(sum.right)
                                      : QString());
    }
}

}  // namespace quorvex::progress
