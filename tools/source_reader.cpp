/*
 * Reads a bank source from JSON bytes into a BankSource and collects every problem with its JSON
 * path, instead of stopping at the first one. readBankSourceFile loads the file within the size
 * limit and passes on its folder, where picture names are resolved. SourceReader::read parses
 * strictly, then walks the top-level fields, qtypes, exam settings, notes and the three-level
 * tree, checking types, ranges, text markup, pictures and answers. Ids are gathered per kind
 * during the walk and checked afterwards. Only when no problem was found does finish number the
 * missing ids and check the notes against the questions; after any problem the returned source is
 * emptied.
 */
#include "source_reader.h"

#include "banktext/markup_rules.h"
#include "banktext/page_text.h"
#include "picture_rules.h"
#include "strict_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace quorvex::tools {

namespace {

// The program keeps every id as a 32-bit number.
constexpr qint64 kMaxId = 2147483647;
// The program's limit of a note, in characters (an emoji is one).
constexpr qsizetype kMaxNoteLength = 2000;
// An answer letter's index from 'A' must be below the option count, so 26 options allow letters up
// to Z.
constexpr int kMaxOptions = 26;        // letters A to Z
constexpr int kMaxSharedOptions = 15;  // letters A to O
constexpr int kMaxExamSetting = 50;
constexpr qint64 kMinTypeCode = 1;
constexpr qint64 kMaxTypeCode = 9;

// The range text is printed in messages and must stay in step with 1 and kMaxId.
const QString kIdRange = QStringLiteral("1 to 2147483647");

QString child(const QString& path, const QString& key) {
    return childPath(path, key);
}

QString element(const QString& path, qsizetype index) {
    return elementPath(path, index);
}

// The shift turns bytes into whole MB; for example 134217728 bytes gives 128.
QString sourceTooLarge(qint64 size) {
    return QStringLiteral("the source is %1 bytes, more than the %2 MB a bank source may have")
        .arg(size)
        .arg(kMaxSourceBytes >> 20);
}

// Texts that go into the question page as markup, and plain texts (names shown in the window's widgets).
// Plain: kept, never shown; Name: shown in the window as plain text; Markup: shown in the page.
enum class TextKind { Plain, Name, Markup };

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// For a count of 0 or 1 this gives the first letter alone. Otherwise it gives the first and last
// letters joined by " to ", for example A to D for 4.
QString letterRange(int count) {
    return count <= 1 ? QString(optionLetter(0))
                      : QString(optionLetter(0)) + QStringLiteral(" to ") + optionLetter(count - 1);
}

// An explicit id as read, with where it was (or where it was missing), for the per-kind id rules.
struct IdEntry {
    // An id that is present but invalid is stored as -1 (see explicitId), so it counts as carried
    // but is skipped by the duplicate check.
    qint64 id;  // 0 when absent
    QString path;
};

// plural names the kind in the all-or-none message, for example "groups".
struct IdKind {
    const char* plural;
    std::vector<IdEntry> entries;
};

class SourceReader {
  public:
    // Picture names in texts and questions are resolved under pictureFolder.
    explicit SourceReader(QString pictureFolder) : pictureFolder_(std::move(pictureFolder)) {}

    // Every early exit goes through finish, so a refused document comes back with its problems and
    // an empty source.
    ReadResult read(const QByteArray& json) {
        if (json.size() > kMaxSourceBytes) {
            problem(kDocumentPath, sourceTooLarge(json.size()));
            return finish();
        }
        // A syntax problem carries its own path from the strict reader, so it is reported there
        // instead of at kDocumentPath.
        const StrictJson document = readStrictJson(json);
        if (document.problem) {
            problem(document.problem->path, QStringLiteral("not valid JSON: ") + document.problem->reason);
            return finish();
        }
        if (!document.root.isObject()) {
            problem(kDocumentPath, QStringLiteral("must be a JSON object"));
            return finish();
        }
        // checkTreeDepth only reports when nothing else is wrong, so it must run after readTop.
        // checkIds needs every id the walk recorded.
        readTop(document.root.toObject());
        checkTreeDepth();
        checkIds();
        return finish();
    }

  private:
    // --- Problems and typed fields ---------------------------------------------------------------

    void problem(const QString& path, const QString& reason) { result_.problems.push_back({path, reason}); }

    // Every unknown key is reported at its own path and reading goes on, so one pass lists them
    // all.
    void rejectUnknownKeys(const QJsonObject& object, const QString& path,
                           std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (const char* key : known) {
                isKnown = isKnown || it.key() == QLatin1String(key);
            }
            if (!isKnown) {
                problem(child(path, it.key()), QStringLiteral("unknown field"));
            }
        }
    }

    // The field's value when present; reports "missing" only when required.
    std::optional<QJsonValue> field(const QJsonObject& object, const QString& fieldPath, const char* key,
                                    bool required) {
        // An absent key gives Undefined, while an explicit null does not, so a null reaches the
        // type checks and is reported as the wrong type instead of as missing.
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) {
            if (required) {
                problem(fieldPath, QStringLiteral("missing"));
            }
            return std::nullopt;
        }
        return value;
    }

    // Returns the value when present and of the right type; reports "missing" only when required.
    std::optional<QString> text(const QJsonObject& object, const QString& path, const char* key,
                                bool required, TextKind kind = TextKind::Plain) {
        const QString fieldPath = child(path, QLatin1String(key));
        const std::optional<QJsonValue> value = field(object, fieldPath, key, required);
        if (!value) {
            return std::nullopt;
        }
        // A text that has the wrong type or fails its checks returns nullopt. Callers then store
        // an empty string, but the reported problem empties the whole source in finish.
        if (!value->isString()) {
            problem(fieldPath, QStringLiteral("must be text"));
            return std::nullopt;
        }
        return checkedText(value->toString(), fieldPath, kind);
    }

    // A text within the length limit; a page text also with markup the page may show.
    std::optional<QString> checkedText(const QString& text, const QString& path, TextKind kind) {
        // QString::size counts UTF-16 code units, so an emoji counts as two here, unlike the note
        // limit, which counts characters.
        if (text.size() > kMaxTextLength) {
            problem(path, QStringLiteral("a text of %1 characters is too long (at most %2)")
                              .arg(text.size())
                              .arg(kMaxTextLength));
            return std::nullopt;
        }
        if (kind == TextKind::Name) {
            const QString nameProblem = banktext::plainNameProblem(text);
            if (!nameProblem.isEmpty()) {
                problem(path, nameProblem);
                return std::nullopt;
            }
        }
        if (kind == TextKind::Markup) {
            // A refused markup text returns nullopt. An accepted one still has each img src
            // checked as a picture file, and a bad picture adds a problem without withholding the
            // text.
            const banktext::MarkupScan markup = banktext::scanMarkup(text);
            if (!markup.problem.isEmpty()) {
                problem(path, markup.problem.english);
                return std::nullopt;
            }
            for (const QString& picture : markup.pictures) {
                checkPicture(picture, path);
            }
        }
        return text;
    }

    std::optional<qint64> whole(const QJsonValue& value, const QString& path, qint64 min, qint64 max,
                                const QString& rangeText) {
        // Numbers come from the strict reader: whole ones exact, others never beyond 2^53.
        const double number = value.toDouble();
        if (!value.isDouble() || std::floor(number) != number) {
            problem(path, QStringLiteral("must be a whole number"));
            return std::nullopt;
        }
        // toInteger is exact here because the strict reader keeps whole numbers exact. For
        // example, id 0 gives "0 is out of range: must be 1 to 2147483647".
        const qint64 exact = value.toInteger();
        if (exact < min || exact > max) {
            problem(path, QStringLiteral("%1 is out of range: must be %2").arg(exact).arg(rangeText));
            return std::nullopt;
        }
        return exact;
    }

    std::optional<qint64> whole(const QJsonObject& object, const QString& path, const char* key,
                                bool required, qint64 min, qint64 max, const QString& rangeText) {
        const QString fieldPath = child(path, QLatin1String(key));
        const std::optional<QJsonValue> value = field(object, fieldPath, key, required);
        if (!value) {
            return std::nullopt;
        }
        return whole(*value, fieldPath, min, max, rangeText);
    }

    std::optional<QJsonArray> array(const QJsonObject& object, const QString& path, const char* key,
                                    bool required) {
        const QString fieldPath = child(path, QLatin1String(key));
        const std::optional<QJsonValue> value = field(object, fieldPath, key, required);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isArray()) {
            problem(fieldPath, QStringLiteral("must be an array"));
            return std::nullopt;
        }
        return value->toArray();
    }

    // Unlike field, this takes the value itself. An absent "subject", which value() returns as
    // Undefined, is therefore reported as missing at the path given.
    std::optional<QJsonObject> object(const QJsonValue& value, const QString& path) {
        if (value.isUndefined()) {
            problem(path, QStringLiteral("missing"));
            return std::nullopt;
        }
        if (!value.isObject()) {
            problem(path, QStringLiteral("must be an object"));
            return std::nullopt;
        }
        return value.toObject();
    }

    // The optional "id" of an element; recorded for the all-or-none and uniqueness rules.
    qint64 explicitId(const QJsonObject& object, const QString& path, IdKind& kind) {
        // The result is the id when valid, -1 when present but invalid, and 0 when absent. The
        // element gets 0 in both failing cases, and numberIds never runs then because a problem
        // was reported or ids are all absent.
        const std::optional<qint64> id = whole(object, path, "id", false, 1, kMaxId, kIdRange);
        const bool present = object.contains(QLatin1String("id"));
        // A present but invalid id counts as present, so it is not also reported as missing.
        kind.entries.push_back({present ? id.value_or(-1) : 0, path});
        return id.value_or(0);
    }

    // --- The document ----------------------------------------------------------------------------

    void readTop(const QJsonObject& top) {
        BankSource& source = result_.source;
        // An empty path makes the top-level members read as "format", "tree" and so on, with no
        // leading dot.
        rejectUnknownKeys(top, QString(), {"format", "subject", "qtypes", "examSettings", "tree", "notes"});

        if (const std::optional<QString> format = text(top, QString(), "format", true)) {
            if (*format != kBankFormat) {
                problem(
                    QStringLiteral("format"),
                    QStringLiteral("wrong format %1; expected %2").arg(quoted(*format), quoted(kBankFormat)));
            }
        }

        if (const std::optional<QJsonObject> subject =
                object(top.value(QLatin1String("subject")), QStringLiteral("subject"))) {
            const QString path = QStringLiteral("subject");
            rejectUnknownKeys(*subject, path, {"name", "code", "count"});
            // The subject name and count are shown in the window, so they follow the name rules;
            // the code is only kept.
            source.subjectName = text(*subject, path, "name", true, TextKind::Name).value_or(QString());
            source.subjectCode = text(*subject, path, "code", true).value_or(QString());
            source.subjectCount = text(*subject, path, "count", true, TextKind::Name).value_or(QString());
        }

        // qtypes must be read before the tree, because readGroup looks up each group's code in
        // qtypeCodes_. Notes are checked against questions only later, in finish.
        readQtypes(top);
        readExamSettings(top);
        readNotes(top);

        if (const std::optional<QJsonArray> tree = array(top, QString(), "tree", true)) {
            for (qsizetype i = 0; i < tree->size(); ++i) {
                if (std::optional<SourceNode> node =
                        readNode(tree->at(i), element(QStringLiteral("tree"), i), 1)) {
                    source.tree.push_back(std::move(*node));
                }
            }
        }
    }

    void readQtypes(const QJsonObject& top) {
        const std::optional<QJsonArray> qtypes = array(top, QString(), "qtypes", true);
        if (!qtypes) {
            return;
        }
        QHash<qint64, QString> firstPath;
        for (qsizetype i = 0; i < qtypes->size(); ++i) {
            const QString path = element(QStringLiteral("qtypes"), i);
            const std::optional<QJsonObject> entry = object(qtypes->at(i), path);
            if (!entry) {
                continue;
            }
            rejectUnknownKeys(*entry, path, {"id", "code", "title"});
            SourceQtype qtype;
            const std::optional<qint64> id = whole(*entry, path, "id", true, 1, kMaxId, kIdRange);
            // The page shows and grades the codes 1 to 9 only; a group of any other code would be missing
            // from the page.
            const std::optional<qint64> code =
                whole(*entry, path, "code", true, kMinTypeCode, kMaxTypeCode, QStringLiteral("1 to 9"));
            const std::optional<QString> title = text(*entry, path, "title", true, TextKind::Markup);
            // An entry with any bad field is left out of qtypeCodes_. Groups naming it then also
            // report "not in qtypes".
            if (!id || !code || !title) {
                continue;
            }
            // The first entry with an id wins; later duplicates are reported and dropped.
            if (firstPath.contains(*id)) {
                problem(child(path, QStringLiteral("id")),
                        QStringLiteral("duplicate id %1 (first at %2)").arg(*id).arg(firstPath.value(*id)));
                continue;
            }
            firstPath.insert(*id, path);
            qtypeCodes_.insert(*id, *code);
            result_.source.qtypes.push_back({*id, *code, *title});
        }
    }

    void readExamSettings(const QJsonObject& top) {
        const std::optional<QJsonArray> settings = array(top, QString(), "examSettings", true);
        if (!settings) {
            return;
        }
        if (settings->size() != 4) {
            problem(QStringLiteral("examSettings"),
                    QStringLiteral("must hold four numbers (a1, a2, a3, a4), not %1").arg(settings->size()));
            return;
        }
        for (qsizetype i = 0; i < 4; ++i) {
            const std::optional<qint64> value =
                whole(settings->at(i), element(QStringLiteral("examSettings"), i), 0, kMaxExamSetting,
                      QStringLiteral("0 to 50"));
            // An invalid value is stored as 0, but its problem already empties the source in
            // finish.
            result_.source.examSettings[static_cast<size_t>(i)] = static_cast<int>(value.value_or(0));
        }
    }

    // The candidate's notes an export carried: each on a question of the source, plain text.
    void readNotes(const QJsonObject& top) {
        const std::optional<QJsonArray> notes = array(top, QString(), "notes", false);
        if (!notes) {
            return;
        }
        for (qsizetype i = 0; i < notes->size(); ++i) {
            const QString path = element(QStringLiteral("notes"), i);
            const std::optional<QJsonObject> entry = object(notes->at(i), path);
            if (!entry) {
                continue;
            }
            rejectUnknownKeys(*entry, path, {"question", "text"});
            const std::optional<qint64> questionId =
                whole(*entry, path, "question", true, 1, kMaxId, kIdRange);
            const std::optional<QString> noteText = text(*entry, path, "text", true);
            // toUcs4 counts code points, so an emoji counts as one here. A missing or refused text
            // counts as 0 and has already been reported.
            const qsizetype length = noteText ? noteText->toUcs4().size() : 0;
            if (length > kMaxNoteLength) {
                problem(child(path, QStringLiteral("text")),
                        QStringLiteral("a note of %1 characters is too long (at most %2)")
                            .arg(length)
                            .arg(kMaxNoteLength));
            } else if (questionId && noteText) {
                result_.source.notes.push_back({*questionId, *noteText});
                // notePaths_ grows together with notes, so index i of one matches index i of the
                // other in checkNoteQuestions.
                notePaths_.push_back(child(path, QStringLiteral("question")));
            }
        }
    }

    // A note must be on a question of the source (known once the ids are numbered).
    void checkNoteQuestions() {
        QSet<qint64> questions;
        // This runs after numberIds, so a note in a source without explicit question ids refers to
        // the numbers 1, 2, 3 ... given in document order.
        forEachNode(result_.source.tree, [&](const SourceNode& node, int) {
            for (const SourceGroup& group : node.groups) {
                for (const SourceQuestion& question : group.questions) {
                    questions.insert(question.id);
                }
            }
        });
        for (size_t i = 0; i < result_.source.notes.size(); ++i) {
            if (!questions.contains(result_.source.notes[i].questionId)) {
                problem(notePaths_[i],
                        QStringLiteral("no question has the id %1").arg(result_.source.notes[i].questionId));
            }
        }
    }

    // level 1: root, 2: section, 3: chapter.
    std::optional<SourceNode> readNode(const QJsonValue& value, const QString& path, int level) {
        const std::optional<QJsonObject> entry = object(value, path);
        if (!entry) {
            return std::nullopt;
        }
        rejectUnknownKeys(*entry, path, {"id", "name", "children", "groups"});
        SourceNode node;
        // Every chapter object counts, even one with bad fields, so checkTreeDepth only catches a
        // tree that has no third level at all.
        chapters_ += level == 3 ? 1 : 0;
        node.id = explicitId(*entry, path, nodeIds_);
        node.name = text(*entry, path, "name", true, TextKind::Name).value_or(QString());

        const std::optional<QJsonArray> children = array(*entry, path, "children", false);
        const std::optional<QJsonArray> groups = array(*entry, path, "groups", false);
        // Groups above level 3 are reported and never read, but the node's children still are.
        if (level < 3 && groups) {
            problem(child(path, QStringLiteral("groups")),
                    QStringLiteral(
                        "groups belong on chapters (the third tree level) only; this node is on level %1")
                        .arg(level));
        }
        // An empty children array on a chapter is allowed; a non-empty one is reported, and its
        // children are not read.
        if (level == 3 && children && !children->isEmpty()) {
            problem(child(path, QStringLiteral("children")),
                    QStringLiteral(
                        "the tree is three levels deep (root, section, chapter); a chapter has no children"));
        }
        // Nodes recurse only up to level 3, so nothing below a chapter is ever read as a node.
        if (level < 3 && children) {
            for (qsizetype i = 0; i < children->size(); ++i) {
                const QString childPath = element(child(path, QStringLiteral("children")), i);
                if (std::optional<SourceNode> childNode = readNode(children->at(i), childPath, level + 1)) {
                    node.children.push_back(std::move(*childNode));
                }
            }
        }
        if (level == 3 && groups) {
            for (qsizetype i = 0; i < groups->size(); ++i) {
                if (std::optional<SourceGroup> group =
                        readGroup(groups->at(i), element(child(path, QStringLiteral("groups")), i))) {
                    node.groups.push_back(std::move(*group));
                }
            }
        }
        return node;
    }

    std::optional<SourceGroup> readGroup(const QJsonValue& value, const QString& path) {
        const std::optional<QJsonObject> entry = object(value, path);
        if (!entry) {
            return std::nullopt;
        }
        rejectUnknownKeys(*entry, path, {"id", "qtype", "content", "opnum", "itemnum", "questions"});
        SourceGroup group;
        group.id = explicitId(*entry, path, groupIds_);
        group.content = text(*entry, path, "content", false, TextKind::Markup).value_or(QString());
        group.itemnum = text(*entry, path, "itemnum", false, TextKind::Markup).value_or(QString());

        std::optional<qint64> code;
        // qtype names the id of a qtypes entry, not its code. A group whose type is unknown keeps
        // an empty code, and its questions are then checked as ones without shared options.
        if (const std::optional<qint64> qtype = whole(*entry, path, "qtype", true, 1, kMaxId, kIdRange)) {
            group.qtype = *qtype;
            if (qtypeCodes_.contains(*qtype)) {
                code = qtypeCodes_.value(*qtype);
            } else {
                problem(child(path, QStringLiteral("qtype")),
                        QStringLiteral("question type %1 is not in qtypes").arg(*qtype));
            }
        }
        // An empty optional compares unequal to 9, so a group with a bad or unknown qtype counts
        // as not shared.
        const bool sharedOptions = code == 9;

        if (sharedOptions) {
            // The field is read as optional so that this message, which names the 1 to 15 rule,
            // replaces the plain "missing". A present value is still range-checked just below.
            if (!entry->contains(QLatin1String("opnum"))) {
                problem(child(path, QStringLiteral("opnum")),
                        QStringLiteral("missing: a group of question type code 9 needs opnum from 1 to 15"));
            }
            if (const std::optional<qint64> opnum =
                    whole(*entry, path, "opnum", false, 1, kMaxSharedOptions, QStringLiteral("1 to 15"))) {
                group.opnum = static_cast<int>(*opnum);
            }
        } else if (const std::optional<qint64> opnum =
                       whole(*entry, path, "opnum", false, 0, kMaxSharedOptions, QStringLiteral("0 to 15"))) {
            group.opnum = static_cast<int>(*opnum);
        }

        if (const std::optional<QJsonArray> questions = array(*entry, path, "questions", true)) {
            for (qsizetype i = 0; i < questions->size(); ++i) {
                if (std::optional<SourceQuestion> question =
                        readQuestion(questions->at(i), element(child(path, QStringLiteral("questions")), i),
                                     code, group.opnum)) {
                    group.questions.push_back(std::move(*question));
                }
            }
        }
        return group;
    }

    std::optional<SourceQuestion> readQuestion(const QJsonValue& value, const QString& path,
                                               std::optional<qint64> code, std::optional<int> opnum) {
        const std::optional<QJsonObject> entry = object(value, path);
        if (!entry) {
            return std::nullopt;
        }
        rejectUnknownKeys(*entry, path,
                          {"id", "itemnum", "content", "options", "answer", "explain", "picture"});
        SourceQuestion question;
        question.id = explicitId(*entry, path, questionIds_);
        question.itemnum = text(*entry, path, "itemnum", false, TextKind::Markup).value_or(QString());
        question.content = text(*entry, path, "content", true, TextKind::Markup).value_or(QString());
        question.explain = text(*entry, path, "explain", false, TextKind::Markup).value_or(QString());
        question.picture = text(*entry, path, "picture", false).value_or(QString());
        // A picture that is only whitespace is not checked, but it is stored as written.
        if (!question.picture.trimmed().isEmpty()) {
            checkPicture(question.picture, child(path, QStringLiteral("picture")));
        }

        const bool sharedOptions = code == 9;
        // Options are required except in code-9 groups, where they are refused.
        const std::optional<QJsonArray> options = array(*entry, path, "options", !sharedOptions);
        const QString optionsPath = child(path, QStringLiteral("options"));
        if (sharedOptions && options) {
            problem(optionsPath,
                    QStringLiteral("a question of type code 9 has no options of its own; it answers "
                                   "with a letter of the group's shared option list"));
        } else if (options) {
            // Too many options are reported, but each one is still read so its text is checked.
            // The answer check below is then skipped.
            if (options->size() > kMaxOptions) {
                problem(optionsPath,
                        QStringLiteral("%1 options are too many (at most 26, A to Z)").arg(options->size()));
            }
            for (qsizetype i = 0; i < options->size(); ++i) {
                if (std::optional<SourceOption> option =
                        readOption(options->at(i), element(optionsPath, i))) {
                    question.options.push_back(std::move(*option));
                }
            }
        }

        if (std::optional<QString> answer = text(*entry, path, "answer", true)) {
            question.answer = *answer;
            const QString answerPath = child(path, QStringLiteral("answer"));
            if (sharedOptions) {
                checkSharedAnswer(*answer, answerPath, opnum);
            } else if (options && options->size() <= kMaxOptions) {
                checkAnswer(*answer, answerPath, static_cast<int>(options->size()), code);
            }
        }
        return question;
    }

    std::optional<SourceOption> readOption(const QJsonValue& value, const QString& path) {
        // A bare string records id 0. A list that mixes strings with {id, content} objects
        // therefore breaks the all-or-none rule.
        if (value.isString()) {
            // Plain text: an option without an explicit id.
            optionIds_.entries.push_back({0, path});
            return SourceOption{0, checkedText(value.toString(), path, TextKind::Markup).value_or(QString())};
        }
        if (!value.isObject()) {
            problem(path, QStringLiteral("must be text or an object with \"content\" (and \"id\")"));
            return std::nullopt;
        }
        const QJsonObject entry = value.toObject();
        rejectUnknownKeys(entry, path, {"id", "content"});
        SourceOption option;
        option.id = explicitId(entry, path, optionIds_);
        option.content = text(entry, path, "content", true, TextKind::Markup).value_or(QString());
        return option;
    }

    // --- Rules on answers and pictures -----------------------------------------------------------

    void checkAnswer(const QString& answer, const QString& path, int optionCount,
                     std::optional<qint64> code) {
        if (answer.isEmpty()) {
            problem(path, QStringLiteral("the answer is empty"));
            return;
        }
        QSet<QChar> seen;
        int previous = -1;
        for (const QChar letter : answer) {
            // The index is counted from 'A', so a lowercase 'a' gives 32 and is refused as not an
            // option.
            const int index = letter.unicode() - QLatin1Char('A').unicode();
            if (index < 0 || index >= optionCount) {
                problem(path,
                        optionCount == 0
                            ? QStringLiteral("letter %1 is not one of the question's options (it has none)")
                                  .arg(quoted(letter))
                            : QStringLiteral("letter %1 is not one of the question's options (%2)")
                                  .arg(quoted(letter), letterRange(optionCount)));
                return;
            }
            if (seen.contains(letter)) {
                problem(path, QStringLiteral("letter %1 is repeated").arg(quoted(letter)));
                return;
            }
            seen.insert(letter);
            // Order is checked after range and repetition. For example, "BA" is refused with the
            // hint to write "AB" instead.
            if (index < previous) {
                QString ordered = answer;
                std::sort(ordered.begin(), ordered.end());
                problem(path, QStringLiteral("letters are not in option order (write %1, not %2)")
                                  .arg(quoted(ordered), quoted(answer)));
                return;
            }
            previous = index;
        }
        // Codes 1 to 3 take a single letter, so with code 2 "AC" is refused even though both
        // letters exist.
        if (code && *code >= 1 && *code <= 3 && answer.size() > 1) {
            problem(path, QStringLiteral("a question of type code %1 takes one letter, not %2")
                              .arg(*code)
                              .arg(answer.size()));
        }
    }

    void checkSharedAnswer(const QString& answer, const QString& path, std::optional<int> opnum) {
        if (answer.isEmpty()) {
            problem(path, QStringLiteral("the answer is empty"));
            return;
        }
        if (answer.size() != 1) {
            problem(path,
                    QStringLiteral("a question of type code 9 takes one letter, not %1").arg(answer.size()));
            return;
        }
        // A missing or invalid opnum has already been reported, so the check falls back to the
        // full 15 letters.
        const int count = opnum.value_or(kMaxSharedOptions);
        const int index = answer.at(0).unicode() - QLatin1Char('A').unicode();
        if (index < 0 || index >= count) {
            problem(path,
                    QStringLiteral(
                        "letter %1 is not among the first %2 letters (%3) of the shared options (opnum)")
                        .arg(quoted(answer))
                        .arg(count)
                        .arg(letterRange(count)));
        }
    }

    // A picture is copied under its own name into the program folder and shown by the page.
    void checkPicture(const QString& picture, const QString& path) {
        const QString reason = pictureFileProblem(pictureFolder_, picture);
        if (!reason.isEmpty()) {
            problem(path, reason);
        }
    }

    // Three levels are read as such (groups only on chapters, nothing below them); at least one chapter
    // must be there, or the tree shows nothing to open.
    void checkTreeDepth() {
        // Reported only when nothing else went wrong, so that a tree already refused for other
        // reasons does not collect one more message.
        if (chapters_ == 0 && result_.problems.empty()) {
            problem(QStringLiteral("tree"),
                    QStringLiteral("the tree has no chapter: it must have three levels (root, section, "
                                   "chapter) with at least one chapter"));
        }
    }

    // --- Ids -------------------------------------------------------------------------------------

    void checkIds() {
        // Each kind follows the rule on its own: nodes may carry ids while options do not.
        for (IdKind* kind : {&nodeIds_, &groupIds_, &questionIds_, &optionIds_}) {
            size_t withId = 0;
            for (const IdEntry& entry : kind->entries) {
                // An invalid id (-1) counts as carried, so it is not reported again as missing.
                withId += entry.id != 0 ? 1 : 0;
            }
            if (withId == 0) {
                continue;
            }
            // For example, with question ids on the first two questions and none on the third, the
            // third is reported, naming the first question's path.
            if (withId != kind->entries.size()) {
                // find_if always finds an entry here, because withId is above 0.
                const IdEntry& example = *std::find_if(kind->entries.begin(), kind->entries.end(),
                                                       [](const IdEntry& entry) { return entry.id != 0; });
                for (const IdEntry& entry : kind->entries) {
                    if (entry.id == 0) {
                        problem(entry.path,
                                QStringLiteral("has no id, but other %1 do (first at %2): all or none "
                                               "carry an id")
                                    .arg(QLatin1String(kind->plural), example.path));
                    }
                }
                continue;
            }
            QHash<qint64, QString> firstPath;
            for (const IdEntry& entry : kind->entries) {
                // Skipping -1 keeps several invalid ids from being reported as duplicates of each
                // other.
                if (entry.id < 0) {
                    continue;  // invalid, already reported
                }
                if (firstPath.contains(entry.id)) {
                    problem(child(entry.path, QStringLiteral("id")),
                            QStringLiteral("duplicate id %1 (first at %2)")
                                .arg(entry.id)
                                .arg(firstPath.value(entry.id)));
                } else {
                    firstPath.insert(entry.id, entry.path);
                }
            }
        }
    }

    // Numbers every kind without explicit ids 1, 2, 3 ... in document order (the tree in pre-order).
    void numberIds() {
        qint64 nodeId = 0;
        qint64 groupId = 0;
        qint64 questionId = 0;
        qint64 optionId = 0;
        // The counters advance for every element, including ones that carry an id. Since checkIds
        // lets each kind be all ids or none, a numbered kind gets exactly 1 to n.
        forEachNode(result_.source.tree, [&](SourceNode& node, int) {
            number(node.id, nodeId);
            for (SourceGroup& group : node.groups) {
                number(group.id, groupId);
                for (SourceQuestion& question : group.questions) {
                    number(question.id, questionId);
                    for (SourceOption& option : question.options) {
                        number(option.id, optionId);
                    }
                }
            }
        });
    }

    static void number(qint64& id, qint64& counter) {
        ++counter;
        if (id == 0) {
            id = counter;
        }
    }

    // numberIds and checkNoteQuestions run only on a source without problems. checkNoteQuestions
    // may add problems of its own, so the test below is a separate if, not an else.
    ReadResult finish() {
        if (result_.problems.empty()) {
            numberIds();
            checkNoteQuestions();
        }
        if (!result_.problems.empty()) {
            // A partly read source is never returned; callers get problems or a full source, not
            // both.
            result_.source = BankSource();
        }
        return std::move(result_);
    }

    QString pictureFolder_;
    ReadResult result_;
    QHash<qint64, qint64> qtypeCodes_;
    // Counts chapter objects, whatever their other fields hold, for checkTreeDepth.
    int chapters_ = 0;
    IdKind nodeIds_{"tree nodes", {}};
    IdKind groupIds_{"groups", {}};
    IdKind questionIds_{"questions", {}};
    IdKind optionIds_{"options", {}};
    std::vector<QString> notePaths_;  // where each note of the source names its question
};

}  // namespace

ReadResult readBankSource(const QByteArray& json, const QString& pictureFolder) {
    return SourceReader(pictureFolder).read(json);
}

ReadResult readBankSourceFile(const QString& filePath) {
    QFile file(filePath);
    ReadResult result;
    // The read problem is reported at kDocumentPath with the system's error text.
    if (!file.open(QIODevice::ReadOnly)) {
        result.problems.push_back(
            {kDocumentPath, QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString())});
        return result;
    }
    // A file above the limit is refused by its size, without being read. What has no size (a pipe) is
    // read in pieces up to one byte past the limit: a single read of the whole limit would reserve the
    // full 128 MB for every source, however small.
    if (!file.isSequential() && file.size() > kMaxSourceBytes) {
        result.problems.push_back({kDocumentPath, sourceTooLarge(file.size())});
        return result;
    }
    // 1 MB per read, so a small source reserves little memory.
    constexpr qint64 kPiece = qint64(1) << 20;
    QByteArray json;
    while (json.size() <= kMaxSourceBytes) {
        // No more than limit + 1 bytes are ever read. For example, 100 bytes short of the limit,
        // the next read asks for 101.
        const QByteArray piece = file.read(std::min(kPiece, kMaxSourceBytes + 1 - json.size()));
        // An empty piece means either end of input or an error; the error is told apart just
        // below.
        if (piece.isEmpty()) {
            break;
        }
        json += piece;
    }
    if (file.error() != QFileDevice::NoError) {
        result.problems.push_back(
            {kDocumentPath, QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString())});
        return result;
    }
    // One byte past the limit is enough to refuse. For a pipe the size in the message is then
    // limit + 1, not the real length.
    if (json.size() > kMaxSourceBytes) {
        result.problems.push_back({kDocumentPath, sourceTooLarge(json.size())});
        return result;
    }
    // Picture names resolve against the folder that holds the source file.
    return readBankSource(json, QFileInfo(filePath).absolutePath());
}

}  // namespace quorvex::tools
