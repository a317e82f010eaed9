/*
 * Shows chapter progress inside the first column of a QTreeWidget. show() adds each chapter's
 * figures to its own node and to every ancestor, then stores the formatted text under
 * kProgressRole. The delegate paints that text at the right end of the row. A row without text is
 * painted entirely by the base delegate.
 */
#include "progress/progress_column.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace quorvex::progress {

namespace {

// Paints the figures right-aligned in a smaller, quieter type and the name in what is left of the row.
class ProgressDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString figures = index.data(ProgressColumn::kProgressRole).toString();
        if (figures.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        QFont small = row.font;
        // pixelSize() is positive only for a font set in pixels. Otherwise the point size is
        // reduced, with a floor of 7 pt, as pixels have a floor of 9.
        if (small.pixelSize() > 0) {
            small.setPixelSize(std::max(9, small.pixelSize() - 2));
        } else {
            small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
        }
        // The extra 10 pixels keep a gap between the name and the figures, which are inset 6
        // pixels from the right edge below.
        const int width = QFontMetrics(small).horizontalAdvance(figures) + 10;
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        // The row's background and selection across its whole width, then the name beside the figures.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, view);
        QStyleOptionViewItem name(option);
        // Narrowing the name's rectangle makes a long name elide before it reaches the figures
        // rather than run under them.
        name.rect.setRight(option.rect.right() - width);
        QStyledItemDelegate::paint(painter, name, index);
        painter->save();
        painter->setFont(small);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, figures);
        painter->restore();
    }
};

}  // namespace

ProgressColumn::ProgressColumn(QTreeWidget& tree) {
    tree.setItemDelegateForColumn(0, new ProgressDelegate(&tree));
}

void ProgressColumn::show(const QHash<int, ChapterProgress>& progress, const QVector<QTreeWidgetItem*>& nodes,
                          const QVector<int>& chapterIds) {
    QHash<QTreeWidgetItem*, ChapterProgress> sums;
    // Only positions present in both vectors are used.
    for (int i = 0; i < nodes.size() && i < chapterIds.size(); ++i) {
        const auto found = progress.constFind(chapterIds[i]);
        if (chapterIds[i] == 0 || found == progress.constEnd()) {
            continue;
        }
        // The walk up the parents gives a section the sum of its chapters. Chapters at 26/32 and
        // 10/20 under one section show "52/…" as 36 answered of 52 questions.
        for (QTreeWidgetItem* node = nodes[i]; node != nullptr; node = node->parent()) {
            sums[node] += *found;
        }
    }
    for (QTreeWidgetItem* node : nodes) {
        // A node with no sum gets a zeroed entry and so empty text, which removes figures it
        // showed before.
        const QString figures = progressText(sums.value(node));
        // Setting data only on a change avoids repainting rows whose figures stay the same.
        if (node->data(0, kProgressRole).toString() != figures) {
            node->setData(0, kProgressRole, figures);
        }
    }
}

}  // namespace quorvex::progress
