/*
 * Turns a read BankSource back into a JSON document in the bank format. toJson builds a
 * SourceJsonWriter, which writes the subject, the qtypes, the exam settings, the tree
 * (recursively, with each chapter's groups, questions and options) and the notes if there are any.
 * With SourceIds::Explicit every node, group, question and option carries its id and options
 * become {id, content} objects. Otherwise ids are left out and options are bare texts, which the
 * reader numbers again in document order. Empty optional texts and empty optional lists are left
 * out, and the reader treats all of these fields as optional.
 */
#include "source_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace quorvex::tools {

namespace {

class SourceJsonWriter {
  public:
    SourceJsonWriter(const BankSource& source, SourceIds ids)
        : source_(source), withIds_(ids == SourceIds::Explicit) {
        // Maps each qtype id to its code, so groupObject can spot code-9 (shared-option) groups
        // without searching the qtype list.
        for (const SourceQtype& qtype : source.qtypes) {
            qtypeCodes_.insert(qtype.id, qtype.code);
        }
    }

    QJsonDocument write() const {
        QJsonObject top;
        // The reader refuses any document whose format text differs from kBankFormat.
        top.insert(QStringLiteral("format"), kBankFormat);
        top.insert(QStringLiteral("subject"), QJsonObject{{QStringLiteral("name"), source_.subjectName},
                                                          {QStringLiteral("code"), source_.subjectCode},
                                                          {QStringLiteral("count"), source_.subjectCount}});
        QJsonArray qtypes;
        for (const SourceQtype& qtype : source_.qtypes) {
            qtypes.append(QJsonObject{{QStringLiteral("id"), qtype.id},
                                      {QStringLiteral("code"), qtype.code},
                                      {QStringLiteral("title"), qtype.title}});
        }
        top.insert(QStringLiteral("qtypes"), qtypes);
        QJsonArray settings;
        for (const int value : source_.examSettings) {
            settings.append(value);
        }
        top.insert(QStringLiteral("examSettings"), settings);
        top.insert(QStringLiteral("tree"), nodes(source_.tree));
        // The reader accepts a document without "notes", so the key is written only when there are
        // notes.
        if (!source_.notes.empty()) {
            QJsonArray notes;
            for (const SourceNote& note : source_.notes) {
                notes.append(QJsonObject{{QStringLiteral("question"), note.questionId},
                                         {QStringLiteral("text"), note.text}});
            }
            top.insert(QStringLiteral("notes"), notes);
        }
        return QJsonDocument(top);
    }

  private:
    // Used for nodes, groups and questions. Options handle their ids themselves, because without
    // ids they change shape.
    void putId(QJsonObject& object, qint64 id) const {
        if (withIds_) {
            object.insert(QStringLiteral("id"), id);
        }
    }

    static void putText(QJsonObject& object, const QString& key, const QString& value) {
        if (!value.isEmpty()) {
            object.insert(key, value);
        }
    }

    QJsonArray nodes(const std::vector<SourceNode>& list) const {
        QJsonArray array;
        for (const SourceNode& node : list) {
            QJsonObject object;
            putId(object, node.id);
            object.insert(QStringLiteral("name"), node.name);
            if (!node.children.empty()) {
                // Recursion follows the tree as deep as it is stored. The reader accepts three
                // levels only.
                object.insert(QStringLiteral("children"), nodes(node.children));
            }
            if (!node.groups.empty()) {
                QJsonArray groups;
                for (const SourceGroup& group : node.groups) {
                    groups.append(groupObject(group));
                }
                object.insert(QStringLiteral("groups"), groups);
            }
            array.append(object);
        }
        return array;
    }

    QJsonObject groupObject(const SourceGroup& group) const {
        QJsonObject object;
        putId(object, group.id);
        object.insert(QStringLiteral("qtype"), group.qtype);
        putText(object, QStringLiteral("content"), group.content);
        // opnum is optional and is written only when the source has it. The reader requires it on
        // code-9 groups.
        if (group.opnum) {
            object.insert(QStringLiteral("opnum"), *group.opnum);
        }
        putText(object, QStringLiteral("itemnum"), group.itemnum);
        // QHash::value returns 0 for a qtype id it does not hold, so such a group is written as
        // one without shared options.
        const bool sharedOptions = qtypeCodes_.value(group.qtype) == 9;
        QJsonArray questions;
        for (const SourceQuestion& question : group.questions) {
            questions.append(questionObject(question, sharedOptions));
        }
        object.insert(QStringLiteral("questions"), questions);
        return object;
    }

    QJsonObject questionObject(const SourceQuestion& question, bool sharedOptions) const {
        QJsonObject object;
        putId(object, question.id);
        putText(object, QStringLiteral("itemnum"), question.itemnum);
        object.insert(QStringLiteral("content"), question.content);
        // A question in a code-9 group that has no options gets no "options" key, because the
        // reader refuses options on such questions. Every other question always gets an array,
        // even an empty one, because the reader requires the key there.
        if (!sharedOptions || !question.options.empty()) {
            QJsonArray options;
            for (const SourceOption& option : question.options) {
                // The explicit form is an object. Without ids an option is a bare string, which
                // the reader takes as an option that has no id of its own.
                if (withIds_) {
                    options.append(QJsonObject{{QStringLiteral("id"), option.id},
                                               {QStringLiteral("content"), option.content}});
                } else {
                    options.append(option.content);
                }
            }
            object.insert(QStringLiteral("options"), options);
        }
        object.insert(QStringLiteral("answer"), question.answer);
        putText(object, QStringLiteral("explain"), question.explain);
        putText(object, QStringLiteral("picture"), question.picture);
        return object;
    }

    // Held by reference, so the writer must not outlive the source. toJson builds and uses it
    // within one expression.
    const BankSource& source_;
    const bool withIds_;
    QHash<qint64, qint64> qtypeCodes_;
};

}  // namespace

QJsonDocument toJson(const BankSource& source, SourceIds ids) {
    return SourceJsonWriter(source, ids).write();
}

}  // namespace quorvex::tools
