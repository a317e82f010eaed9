// libFuzzer entry for the bank source reader: any bytes as a source, read and checked. Besides crashes,
// hangs and sanitizer reports, it stops on a broken promise of the reader: a refused source comes with
// problems whose paths are one line each and no content; an accepted one has every id set within 32 bits,
// only allowed pictures and markup, and reads back the same after being written out.

#include "bank_source.h"
#include "banktext/markup_rules.h"
#include "picture_rules.h"
#include "source_json.h"
#include "source_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quorvex::tools;

namespace {

// The pictures the seeds name, in a folder of their own.
const QString& pictureFolder() {
    static QTemporaryDir folder;
    static const bool filled = [] {
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::white);
        for (const char* name : {"pictures/a.png", "pictures/b.bmp", "tp/x.png"}) {
            const QString path = folder.filePath(QLatin1String(name));
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!dot.save(path)) {
                std::abort();
            }
        }
        return true;
    }();
    static const QString path = filled ? folder.path() : QString();
    return path;
}

void require(bool condition, const char* promise) {
    if (!condition) {
        std::fprintf(stderr, "broken promise of the source reader: %s\n", promise);
        std::abort();
    }
}

void checkId(qint64 id) {
    require(id >= 1 && id <= 2147483647, "every id is set and fits 32 bits");
}

void checkShown(const QString& text) {
    require(text.size() <= kMaxTextLength, "texts are within the limit");
    require(quorvex::banktext::scanMarkup(text).problem.isEmpty(), "accepted texts hold only allowed markup");
}

void checkAccepted(const BankSource& source) {
    int chapters = 0;
    for (const SourceQtype& qtype : source.qtypes) {
        checkId(qtype.id);
        require(qtype.code >= 1 && qtype.code <= 9, "type codes are 1 to 9");
        checkShown(qtype.title);
    }
    forEachNode(source.tree, [&](const SourceNode& node, int level) {
        require(level <= 3, "the tree has three levels");
        chapters += level == 3 ? 1 : 0;
        checkId(node.id);
        for (const SourceGroup& group : node.groups) {
            checkId(group.id);
            checkShown(group.content);
            for (const SourceQuestion& question : group.questions) {
                checkId(question.id);
                checkShown(question.content);
                checkShown(question.explain);
                for (const SourceOption& option : question.options) {
                    checkId(option.id);
                    checkShown(option.content);
                }
            }
        }
    });
    require(chapters > 0, "an accepted tree has a chapter");
    for (const QString& picture : pictureNames(source)) {
        require(pictureFileProblem(pictureFolder(), picture).isEmpty(), "pictures are allowed files");
    }
    // What export writes reads back to the same source.
    const ReadResult again = readBankSource(toJson(source, SourceIds::Explicit).toJson(), pictureFolder());
    require(again.ok(), "a written source reads back");
    require(toJson(again.source, SourceIds::Explicit) == toJson(source, SourceIds::Explicit),
            "a written source reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReadResult result = readBankSource(json, pictureFolder());
    if (result.ok()) {
        checkAccepted(result.source);
        return 0;
    }
    require(result.source.tree.empty() && result.source.qtypes.empty(), "a refused source has no content");
    for (const SourceProblem& problem : result.problems) {
        require(!problem.path.isEmpty() && !problem.reason.isEmpty(), "problems say where and why");
        require(!problem.path.contains(u'\n') && !problem.path.contains(u'\r'), "a path stays on one line");
    }
    return 0;
}
