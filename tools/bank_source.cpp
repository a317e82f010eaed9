/*
 * Derives two summaries from a BankSource held in memory: the count of each tree level and its
 * contents, and the ordered list of picture files the bank refers to. Both walk the chapter tree
 * with forEachNode in pre-order and keep no state between calls.
 */
#include "bank_source.h"

#include "banktext/markup_rules.h"

#include <QDir>
#include <QSet>

namespace quorvex::tools {

BankSize sizeOf(const BankSource& source) {
    // Nodes at level 4 or deeper add to none of the level counts, but their groups, questions and
    // options are still counted. Example: 1 root with 2 sections of 3 chapters, each chapter
    // holding 1 group of 4 questions with 5 options, gives 1, 2, 6, 6, 24, 120.
    BankSize size;
    forEachNode(source.tree, [&size](const SourceNode& node, int level) {
        size.roots += level == 1 ? 1 : 0;
        size.sections += level == 2 ? 1 : 0;
        size.chapters += level == 3 ? 1 : 0;
        for (const SourceGroup& group : node.groups) {
            ++size.groups;
            for (const SourceQuestion& question : group.questions) {
                ++size.questions;
                size.options += static_cast<int>(question.options.size());
            }
        }
    });
    return size;
}

QStringList pictureNames(const BankSource& source) {
    QStringList names;
    QSet<QString> seen;
    // Names are trimmed and passed through cleanPath, so "img/./a.png " and "img/a.png" count
    // once. Blank names are skipped, and the first occurrence fixes the order.
    const auto add = [&](const QString& picture) {
        const QString name = QDir::cleanPath(picture.trimmed());
        if (!picture.trimmed().isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    };
    const auto addShown = [&](const QString& text) {
        for (const QString& picture : banktext::scanMarkup(text).pictures) {
            add(picture);
        }
    };
    // Question type titles are scanned before the tree, so their pictures lead the list.
    for (const SourceQtype& qtype : source.qtypes) {
        addShown(qtype.title);
    }
    forEachNode(source.tree, [&](const SourceNode& node, int) {
        for (const SourceGroup& group : node.groups) {
            addShown(group.content);
            addShown(group.itemnum);
            for (const SourceQuestion& question : group.questions) {
                // A question's own picture comes before the pictures of its texts.
                add(question.picture);
                for (const QString& text : {question.itemnum, question.content, question.explain}) {
                    addShown(text);
                }
                for (const SourceOption& option : question.options) {
                    addShown(option.content);
                }
            }
        }
    });
    return names;
}

}  // namespace quorvex::tools
