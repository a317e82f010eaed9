/*
 * Builds an in-memory search index of the bank and answers keyword searches from it. IndexBuilder
 * reads chapters, type codes, groups, questions, options and notes in that order, each step
 * looking rows up in maps filled by the steps before it. It then lays the texts out as one folded
 * string per level (chapter, group, question), with a start offset for each text. search narrows a
 * per-question flag term by term: a term found in a question's chapter path or group text counts
 * as found for that question. It then collects groups in index order up to a cap. BankSearch keeps
 * one index and rebuilds it when the bank's file identity or its row counts and highest ids
 * change.
 */
#include "search/bank_search.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QSet>
#include <QStringMatcher>
#include <algorithm>
#include <limits>
#include <vector>

#include "banktext/page_text.h"
#include "notes/question_notes.h"
#include "search/search_text.h"
#include "store/connection.h"
#include "store/row_reader.h"
#include "store/store_error.h"

namespace quorvex::search {

namespace {

using store::columnText;

// What a question's page shows, by the group's type code (as the chapter page writes a group).
bool showsStem(int typeCode) {
    return typeCode >= 1 && typeCode <= 9;
}
bool showsOptions(int typeCode) {
    return typeCode >= 1 && typeCode <= 8;
}
bool showsGroupText(int typeCode) {
    // Together: types 1 to 7 show stem and options, 8 shows stem, options and group text, 9 shows
    // stem and group text without options, and any other code only the explanation.
    return typeCode == 8 || typeCode == 9;
}

// Calls `row` for each result row of `sql`; a failure throws StoreError whose message carries the
// statement text.
void readRows(store::Connection& connection, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    QString error;
    if (!store::forEachRow(connection.engineHandle(), QByteArray(sql), row, &error)) {
        throw store::StoreError(QStringLiteral("读取题库供搜索（%1）").arg(QLatin1String(sql)), error);
    }
}

// A whole-number column; empty when NULL or anything else, which an "= ?" with a number never meets.
std::optional<qint64> integerColumn(sqlite3_stmt* stmt, int column) {
    // Only storage class INTEGER counts: a text "12" or a real 12.0 gives empty, so such a parent,
    // type or group reference matches nothing.
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt, column);
}

// How "order by qtypeid" places a value: NULL first, numbers by value, anything else after them.
qint64 typeOrderKey(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return std::numeric_limits<qint64>::min();
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, column);
        case SQLITE_FLOAT:
            return static_cast<qint64>(sqlite3_column_double(stmt, column));
        default:
            // Text and blobs all take the top key, so among themselves lay falls back to group id
            // order.
            return std::numeric_limits<qint64>::max();
    }
}

// The type code as a whole number; 0 (nothing but the explanation shown) when it is not one.
int typeCodeOf(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_INTEGER) {
        return static_cast<int>(sqlite3_column_int64(stmt, column));
    }
    bool isNumber = false;
    // A text code such as " 8 " trims to 8; "8a" or an empty text fails toInt and gives 0.
    const int code = columnText(stmt, column).trimmed().toInt(&isNumber);
    return isNumber ? code : 0;
}

// The visible text of a bank text as its page shows it, folded, appended to `out`.
void appendBankText(const QString& bankText, QString& out) {
    appendFoldedPageHtml(banktext::pageHtml(bankText), out);
}

}  // namespace

// Reads the bank's rows and lays the index out in the bank's order.
class IndexBuilder {
  public:
    explicit IndexBuilder(store::Connection& connection) : connection_(connection) {}

    BankSearchIndex build() {
        // The order is required: readGroups looks up chapterOf_ and typeCodes_, readQuestions
        // groupOf_, readOptions and readNotes questionAt_, and lay uses all of them.
        readTree();
        readTypes();
        readGroups();
        readQuestions();
        readOptions();
        readNotes();
        lay();
        return std::move(index_);
    }

  private:
    struct TreeRow {
        qint64 id = 0;
        QString name;
    };
    struct GroupRow {
        qint64 id = 0;
        qint64 typeKey = 0;
        int typeCode = 0;
        QString content;
    };
    struct QuestionRow {
        qint64 id = 0;
        QString text;  // stem, explanation, options and note folded, each after the first after a '\n'
        int typeCode = 0;
    };

    // The chapters in the tree's walk: roots (code 1), their sections, the sections' chapters, each level
    // in the table's order.
    void readTree() {
        // rows stays in table order, and children and roots hold positions into it, so each level
        // of the walk keeps that order.
        QVector<TreeRow> rows;
        QVector<int> roots;
        QHash<qint64, QVector<int>> children;
        readRows(connection_, "select id, nodename, parentid, code from tree order by rowid",
                 [&](sqlite3_stmt* stmt) {
                     const int row = static_cast<int>(rows.size());
                     rows.append({sqlite3_column_int64(stmt, 0), columnText(stmt, 1)});
                     // A row whose parentid is not an integer is no one's child, so it can be
                     // reached only as a root, and a root's own name never becomes a chapter.
                     if (const std::optional<qint64> parent = integerColumn(stmt, 2)) {
                         children[*parent].append(row);
                     }
                     // An empty optional compares unequal to 1, so a NULL or text code never makes
                     // a root.
                     if (integerColumn(stmt, 3) == 1) {
                         roots.append(row);
                     }
                 });
        QSet<qint64> seen;
        for (const int root : roots) {
            // Only the third level becomes chapters: root A, section B, chapter C gives the path
            // [B, C]; roots, sections and anything deeper are never listed.
            for (const int section : children.value(rows[root].id)) {
                for (const int chapter : children.value(rows[section].id)) {
                    const TreeRow& row = rows[chapter];
                    if (seen.contains(row.id)) {
                        continue;  // reached twice: its page is listed once
                    }
                    seen.insert(row.id);
                    // The value is the chapter's position in chapters_, which groupsOfChapter_ and
                    // each group's chapter field index by.
                    chapterOf_.insert(row.id, static_cast<int>(index_.chapters_.size()));
                    index_.chapters_.append({row.id, {rows[section].name, row.name}});
                }
            }
        }
    }

    void readTypes() {
        readRows(connection_, "select id, code from qtype", [&](sqlite3_stmt* stmt) {
            if (const std::optional<qint64> id = integerColumn(stmt, 0)) {
                // A type row with a non-integer id is dropped, and every group referring to it is
                // dropped in readGroups.
                typeCodes_.insert(*id, typeCodeOf(stmt, 1));
            }
        });
    }

    void readGroups() {
        // Sized before any group is filed, since the callback indexes it by chapter position.
        groupsOfChapter_.resize(index_.chapters_.size());
        readRows(connection_, "select id, treeid, qtypeid, content from readtext", [&](sqlite3_stmt* stmt) {
            const std::optional<qint64> chapterId = integerColumn(stmt, 1);
            const std::optional<qint64> typeId = integerColumn(stmt, 2);
            const auto chapter = chapterId ? chapterOf_.constFind(*chapterId) : chapterOf_.constEnd();
            const auto type = typeId ? typeCodes_.constFind(*typeId) : typeCodes_.constEnd();
            // A group outside the listed chapters, or with an unknown type, is left out, and with
            // it all its questions and their options and notes.
            if (chapter == chapterOf_.constEnd() || type == typeCodes_.constEnd()) {
                return;
            }
            // typeKey keeps the raw qtypeid's place for the sort in lay; typeCode decides which
            // texts are shown.
            GroupRow group{sqlite3_column_int64(stmt, 0), typeOrderKey(stmt, 2), *type, QString()};
            if (showsGroupText(group.typeCode)) {
                group.content = columnText(stmt, 3);
            }
            // The recorded place is the append position; it holds until lay sorts the vector, and
            // readQuestions reads through it before that.
            groupOf_.insert(group.id, {*chapter, static_cast<int>(groupsOfChapter_[*chapter].size())});
            groupsOfChapter_[*chapter].append(std::move(group));
        });
    }

    void readQuestions() {
        readRows(connection_, "select id, readtextid, content, \"explain\" from question order by rowid",
                 [&](sqlite3_stmt* stmt) {
                     const std::optional<qint64> groupId = integerColumn(stmt, 1);
                     const auto group = groupId ? groupOf_.constFind(*groupId) : groupOf_.constEnd();
                     if (group == groupOf_.constEnd()) {
                         return;
                     }
                     const GroupRow& row = groupsOfChapter_[group->first][group->second];
                     QuestionRow question;
                     question.id = sqlite3_column_int64(stmt, 0);
                     question.typeCode = row.typeCode;
                     // The '\n' and the explanation are appended even when the stem is not shown,
                     // so a type 0 question's text is "\n" followed by its folded explanation.
                     if (showsStem(row.typeCode)) {
                         appendBankText(columnText(stmt, 2), question.text);
                     }
                     question.text.append(u'\n');
                     appendBankText(columnText(stmt, 3), question.text);
                     questionAt_.insert(question.id, static_cast<int>(questions_.size()));
                     // Table order within a group here becomes the questions' order in the index.
                     questionsOfGroup_[*groupId].append(static_cast<int>(questions_.size()));
                     questions_.push_back(std::move(question));
                 });
    }

    void readOptions() {
        readRows(connection_, "select questionid, content from opinion order by rowid",
                 [&](sqlite3_stmt* stmt) {
                     const std::optional<qint64> questionId = integerColumn(stmt, 0);
                     const auto at = questionId ? questionAt_.constFind(*questionId) : questionAt_.constEnd();
                     if (at == questionAt_.constEnd()) {
                         return;
                     }
                     QuestionRow& question = questions_[static_cast<size_t>(*at)];
                     // Options of a question whose type shows none (9, or any code outside 1 to 8)
                     // add nothing.
                     if (showsOptions(question.typeCode)) {
                         question.text.append(u'\n');
                         appendBankText(columnText(stmt, 1), question.text);
                     }
                 });
    }

    // The candidate's note on a question is part of what its page shows.
    void readNotes() {
        const QHash<qint64, QString> notes = notes::readAllNotes(connection_);
        for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
            const auto at = questionAt_.constFind(note.key());
            if (at != questionAt_.constEnd()) {
                QuestionRow& question = questions_[static_cast<size_t>(*at)];
                question.text.append(u'\n');
                // Notes are folded directly with foldText, without the page rendering that bank
                // texts get.
                question.text.append(foldText(note.value()));
            }
        }
    }

    // Chapters in the tree's order, groups by qtypeid then id, questions in the table's order.
    void lay() {
        for (int chapter = 0; chapter < index_.chapters_.size(); ++chapter) {
            // Section and chapter names are joined by '\n' into the chapter's single text.
            addText(index_.chapterTexts_, foldText(index_.chapters_[chapter].path.join(u'\n')));
            QVector<GroupRow>& groups = groupsOfChapter_[chapter];
            // Sorting by (typeKey, id): qtypeid 1, 1, 3 with ids 20, 10, 5 lays out as (1, 10),
            // (1, 20), (3, 5).
            std::sort(groups.begin(), groups.end(), [](const GroupRow& a, const GroupRow& b) {
                return a.typeKey != b.typeKey ? a.typeKey < b.typeKey : a.id < b.id;
            });
            for (const GroupRow& group : groups) {
                const QVector<int> members = questionsOfGroup_.value(group.id);
                // firstQuestion is the number of ids laid so far, so a group's questions are the
                // run [firstQuestion, firstQuestion + questionCount) in questionIds_ and
                // questionTexts_; a group with no questions gets a count of 0.
                index_.groups_.append({group.id, chapter, static_cast<int>(index_.questionIds_.size()),
                                       static_cast<int>(members.size()), showsGroupText(group.typeCode)});
                QString groupText;
                appendBankText(group.content, groupText);
                // Every group adds a text, even an empty one, so group text g lines up with
                // groups_[g], as chapter texts do with chapters_.
                addText(index_.groupTexts_, groupText);
                for (const int member : members) {
                    const QuestionRow& question = questions_[static_cast<size_t>(member)];
                    index_.questionIds_.append(question.id);
                    index_.questionGroups_.append(static_cast<int>(index_.groups_.size() - 1));
                    addText(index_.questionTexts_, question.text);
                }
            }
        }
        closeTexts(index_.chapterTexts_);
        closeTexts(index_.groupTexts_);
        closeTexts(index_.questionTexts_);
    }

    static void addText(BankSearchIndex::Texts& texts, const QString& text) {
        // Each text is recorded by its start and followed by '\n': adding "ab" then "c" gives all
        // "ab\nc\n" and starts [0, 3].
        texts.starts.append(texts.all.size());
        texts.all += text;
        texts.all += u'\n';
    }

    static void closeTexts(BankSearchIndex::Texts& texts) {
        // A final start at the total length lets text i be bounded by starts[i] and starts[i + 1]:
        // the example ends with starts [0, 3, 5].
        texts.starts.append(texts.all.size());
        texts.all.squeeze();
    }

    store::Connection& connection_;
    BankSearchIndex index_;
    QHash<qint64, int> chapterOf_;                  // tree.id -> chapter
    QHash<qint64, int> typeCodes_;                  // qtype.id -> code
    QVector<QVector<GroupRow>> groupsOfChapter_;    // per chapter, in the table's order until laid out
    QHash<qint64, QPair<int, int>> groupOf_;        // readtext.id -> (chapter, place in groupsOfChapter_)
    QHash<qint64, QVector<int>> questionsOfGroup_;  // readtext.id -> questions_, in the table's order
    QHash<qint64, int> questionAt_;                 // question.id -> questions_
    std::vector<QuestionRow> questions_;
};

BankSearchIndex BankSearchIndex::read(store::Connection& connection) {
    return IndexBuilder(connection).build();
}

SearchResult BankSearchIndex::search(const SearchQuery& query, int questionCap) const {
    SearchResult result;
    // An empty query returns an empty result with all counts zero.
    if (query.isEmpty()) {
        return result;
    }
    // The longest terms first: they are the likeliest to rule questions out, leaving fewer to scan.
    QStringList terms = query.terms;
    // The sort is stable, so terms of equal length keep the query's order: "肝", "胆囊炎", "心脏" become
    // "胆囊炎", "心脏", "肝".
    std::stable_sort(terms.begin(), terms.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });

    const int questions = questionCount();
    // Every question starts as holding all terms; each term can only clear the flag, so it stays
    // set only for questions that hold every term.
    std::vector<char> holdsAll(static_cast<size_t>(questions), 1);
    for (const QString& term : terms) {
        const QStringMatcher matcher(term);
        std::vector<char> chapterHolds(static_cast<size_t>(chapters_.size()));
        for (int c = 0; c < chapters_.size(); ++c) {
            chapterHolds[static_cast<size_t>(c)] = matcher.indexIn(chapterTexts_.item(c)) >= 0;
        }
        std::vector<char> groupHolds(static_cast<size_t>(groups_.size()));
        for (int g = 0; g < groups_.size(); ++g) {
            // A term in the chapter path or the group text counts for all of the group's
            // questions, so those are not scanned for it and keep their flag.
            groupHolds[static_cast<size_t>(g)] = chapterHolds[static_cast<size_t>(groups_[g].chapter)] ||
                                                 matcher.indexIn(groupTexts_.item(g)) >= 0;
        }
        for (int q = 0; q < questions; ++q) {
            char& holds = holdsAll[static_cast<size_t>(q)];
            // Questions already ruled out are not scanned again, which is why the longest terms
            // run first.
            if (holds && !groupHolds[static_cast<size_t>(questionGroups_[q])]) {
                holds = matcher.indexIn(questionTexts_.item(q)) >= 0;
            }
        }
    }

    bool pageFull = false;
    for (const Group& group : groups_) {
        QVector<qint64> matched;
        for (int q = group.firstQuestion; q < group.firstQuestion + group.questionCount; ++q) {
            if (holdsAll[static_cast<size_t>(q)]) {
                matched.append(questionIds_[q]);
            }
        }
        if (matched.isEmpty()) {
            continue;
        }
        result.matchedQuestions += static_cast<int>(matched.size());
        // A case or matching group comes whole; of a group of plain questions (all the chapter's single
        // choices, say) only the questions found.
        const QVector<qint64> shown =
            group.whole ? questionIds_.mid(group.firstQuestion, group.questionCount) : matched;
        // Once set, pageFull stays set: with a cap of 50 and 45 shown, a whole group of 8 makes 53
        // and stops it and every later group, however small, while matchedQuestions keeps
        // counting. The first group found is always shown, even past the cap.
        pageFull =
            pageFull || (!result.groups.isEmpty() && result.shownQuestions + shown.size() > questionCap);
        if (pageFull) {
            continue;
        }
        const Chapter& chapter = chapters_[group.chapter];
        result.groups.append({chapter.treeId, chapter.path, group.id, shown, matched});
        result.shownQuestions += static_cast<int>(shown.size());
        result.shownMatchedQuestions += static_cast<int>(matched.size());
    }
    return result;
}

QString searchSummary(const SearchResult& result) {
    QString summary = QStringLiteral("共找到 %1 题").arg(result.matchedQuestions);
    // Only a cut result adds how many questions are shown.
    if (result.isCut()) {
        summary += QStringLiteral("，显示前 %1 题，请输入更多关键词缩小范围").arg(result.shownQuestions);
    }
    return summary;
}

BankStamp readBankStamp(store::Connection& connection) {
    BankStamp stamp;
    // The stamp is the file's identity plus ten numbers, a count and a highest id for each of five
    // tables; sqlite3_column_int64 reads the NULL maximum of an empty table as 0.
    stamp.file = store::fileIdentityOf(connection.databasePath());
    readRows(connection,
             "select (select count(*) from question), (select max(id) from question), "
             "(select count(*) from opinion), (select max(id) from opinion), "
             "(select count(*) from readtext), (select max(id) from readtext), "
             "(select count(*) from tree), (select max(id) from tree), "
             "(select count(*) from qtype), (select max(id) from qtype)",
             [&](sqlite3_stmt* stmt) {
                 // The query yields a single row, so rows gets its ten columns in order.
                 for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                     stamp.rows.append(sqlite3_column_int64(stmt, column));
                 }
             });
    return stamp;
}

BankSearch::BankSearch(store::Connection& connection) : connection_(connection) {}

const BankSearchIndex& BankSearch::index() {
    // Every call runs the stamp query. An edit that changes only a row's content, or only a note,
    // leaves the stamp equal, and the cached index stays in use until invalidate is called.
    const BankStamp now = readBankStamp(connection_);
    if (!index_ || now != stamp_) {
        // The old index is dropped before the new one is built. If read throws, index_ stays empty
        // and stamp_ unchanged, so the next call tries again.
        index_.reset();
        index_ = BankSearchIndex::read(connection_);
        stamp_ = now;
    }
    return *index_;
}

SearchResult BankSearch::search(const SearchQuery& query, int questionCap) {
    if (query.isEmpty()) {
        // An empty query returns before index(), so it reads no stamp and builds nothing.
        return {};
    }
    return index().search(query, questionCap);
}

void BankSearch::invalidate() {
    // The next index() call then rebuilds whatever the stamp says.
    index_.reset();
}

}  // namespace quorvex::search
