#pragma once

#include <QHash>
#include <QString>

#include "study/page_markup.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

// The candidate's notes as the study pages write them: each question's note and how the boxes show.
struct PageNotes {
    QHash<qint64, QString> byQuestion;
    NoteMarkup markup{true, false};

    // A file whose notes cannot be read shows its questions without them.
    static PageNotes read(store::Connection& connection);
    // The group with each question's note.
    GroupRow withNotes(GroupRow group) const;
};

}  // namespace quorvex::study
