#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace quorvex {

// One group of a page of chosen questions: the group (readtext.id) and the questions of it to show, in
// the order the bank lists them.
struct ChosenGroup {
    qint64 groupId = 0;
    QVector<qint64> questionIds;
    // A line above the group (plain text, escaped on the page), a link when `headingLink` is set: the
    // address its click hands to the page's command handler.
    QString heading;
    QString headingLink;
};

// A page of chosen questions: a page source other than a chapter (today's review, search results). Its
// groups come in the given order, each with its chosen questions; the page is graded, recorded and judged
// as a chapter page is, each answer counted towards its own chapter.
struct ChosenPage {
    // Shown above the questions; plain text (escaped on the page).
    QString title;
    QStringList notes;
    // How the page's answers are recorded: history_page.view and answer_log.source.
    QString source;
    QVector<ChosenGroup> groups;
    // Said on the page when it has no group.
    QString emptyText;
    // Words marked wherever they occur in the questions' texts (search results); none on other pages.
    QStringList highlightTerms;
};

// The state of the question page shared by the main window, the chapter pages, page commands, grading
// and the window chrome. Integers start at 0 and flags are 0/1.
struct PageState {
    // For each tree node by absolute (pre-order) index: the tree.id of a chapter, 0 for roots and
    // sections. Renewed by every tree build; grows with the tree.
    QVector<int> nodeTreeIds;
    // tree.id, as text, of the chapter last opened in the chapter view.
    QString currentTreeId;
    // Set while the page on screen is a page of chosen questions rather than the chapter currentTreeId:
    // grading and the practice modes then read its groups.
    std::optional<ChosenPage> chosenPage;
    // Each question's number as the page on screen shows it ("3", "5.2"), for messages about the page.
    QHash<qint64, QString> questionLabels;
    // 1 once a generated question page is complete; while 1, navigations in the page view are page
    // commands. Every page producer sets it to 0 before and 1 after its work.
    int pageReady = 0;
    // The x of the hidden grading button, taken at every tree build. Maximize and restore move the
    // button; activation reopens the first chapter only while the button is still at the stamp.
    int layoutStamp = 0;
    // 1 tells the next activation not to reopen the first chapter (set by page commands and grading,
    // whose windows hand the focus back). Cleared by every activation and by the view switches.
    int skipActivateReload = 0;
    int wasMaximizedBeforeFullScreen = 0;
    int enteringExamRoom = 0;
    // Numbering of the page being generated.
    int questionNo = 0;
    int groupFirstNo = 0;
    int typeCode8HeadingShown = 0;
    int typeCode9HeadingShown = 0;
    // The questions of the page on screen already judged one by one (the practice modes' 即时判题):
    // grading the page leaves them out. Emptied with every chapter page built.
    QSet<qint64> judgedQuestionIds;
    // Step of the text-size buttons; unset until an activation opens the first chapter (then 2).
    std::optional<int> textSizeStep;
};

}  // namespace quorvex
