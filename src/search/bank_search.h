#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "search/search_query.h"
#include "store/shared_handle.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::search {

// The most questions one result page shows.
inline constexpr int kShownQuestionCap = 200;

// One group of the result page: a readtext row with the questions its page shows, as its chapter page shows
// them.
struct ResultGroup {
    qint64 chapterId = 0;                // tree.id of the chapter
    QStringList chapterPath;             // the section's name and the chapter's, as written (plain text)
    qint64 groupId = 0;                  // readtext.id
    QVector<qint64> questionIds;         // the questions the page shows, in the chapter page's order: every
                                         // question of a case or matching group, the matched ones otherwise
    QVector<qint64> matchedQuestionIds;  // those holding every term, in the same order
};

struct SearchResult {
    QVector<ResultGroup> groups;    // in the bank's order, whole groups, at most the cap's questions
    int matchedQuestions = 0;       // every question of the bank holding every term
    int shownQuestions = 0;         // the questions of `groups`, matched or not
    int shownMatchedQuestions = 0;  // the matched ones among them

    // Some matched questions did not fit on the page.
    bool isCut() const { return shownMatchedQuestions < matchedQuestions; }
};

// "共找到 N 题" and, when the page is cut, how many it shows and the advice to narrow the search.
QString searchSummary(const SearchResult& result);

// What tells one state of the bank from another cheaply: the file itself (a restore or a bank update
// puts another file in its place) and the number and highest id of the rows search reads.
struct BankStamp {
    std::optional<store::FileIdentity> file;
    QVector<qint64> rows;  // count and max(id) of question, opinion, readtext, tree and qtype

    bool operator==(const BankStamp& other) const { return file == other.file && rows == other.rows; }
    bool operator!=(const BankStamp& other) const { return !(*this == other); }
};

// Throws StoreError.
BankStamp readBankStamp(store::Connection& connection);

// The searchable texts of a whole bank, folded and kept in memory in the bank's order: the chapters as
// the chapter tree walks them (roots with code 1, their sections, the sections' chapters, each in the
// table's order), a chapter's groups by qtypeid then id, a group's questions in the table's order (the
// order of the chapter page). What a question holds is what its page shows: the stem (type codes 1 to 9),
// the options (codes 1 to 8), the explanation, the group's shared text (codes 8 and 9), and the names of
// its chapter and section, and the candidate's note on it. Groups of chapters the tree does not reach, or of
// a type the bank lacks, are not on any page and are left out.
class BankSearchIndex {
  public:
    // An index of an empty bank.
    BankSearchIndex() = default;

    // Reads the bank through `connection`. Throws StoreError.
    static BankSearchIndex read(store::Connection& connection);

    // Every question holding all the query's terms; each term may be met by any of the question's texts.
    // The page takes whole groups in the bank's order and stops before the first group that would take
    // it past `questionCap` questions (a first group larger than the cap is shown whole). An empty query
    // finds nothing.
    SearchResult search(const SearchQuery& query, int questionCap = kShownQuestionCap) const;

    int questionCount() const { return static_cast<int>(questionIds_.size()); }
    // The size of the copy, in UTF-16 characters.
    qsizetype foldedCharacters() const {
        return chapterTexts_.all.size() + groupTexts_.all.size() + questionTexts_.all.size();
    }

  private:
    struct Chapter {
        qint64 treeId = 0;
        QStringList path;
    };
    struct Group {
        qint64 id = 0;
        int chapter = 0;
        int firstQuestion = 0;
        int questionCount = 0;
        bool whole = false;  // a case or matching group (codes 8 and 9): shown with all its questions
    };
    friend class IndexBuilder;

    // One text per item, joined by '\n' (which folded text never holds) into one string.
    struct Texts {
        QString all;
        QVector<qsizetype> starts;  // item i is all[starts[i], starts[i + 1] - 1)
        QStringView item(int i) const {
            return QStringView(all).mid(starts[i], starts[i + 1] - 1 - starts[i]);
        }
    };

    QVector<Chapter> chapters_;
    Texts chapterTexts_;
    QVector<Group> groups_;
    Texts groupTexts_;
    QVector<qint64> questionIds_;
    QVector<int> questionGroups_;
    Texts questionTexts_;
};

// The index of the bank behind a connection, read when first needed and read again when the bank has
// changed: each search compares the bank's stamp (a few counts) with the one the index was read at.
// Call invalidate() after changing texts of the bank in place (the stamp sees rows and files, not texts).
class BankSearch {
  public:
    explicit BankSearch(store::Connection& connection);

    // Throws StoreError.
    SearchResult search(const SearchQuery& query, int questionCap = kShownQuestionCap);
    // The index as it is now, read afresh first if need be. Throws StoreError.
    const BankSearchIndex& index();
    void invalidate();

  private:
    store::Connection& connection_;
    std::optional<BankSearchIndex> index_;
    BankStamp stamp_;
};

}  // namespace quorvex::search
