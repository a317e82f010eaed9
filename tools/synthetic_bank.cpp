/*
 * Builds a synthetic question bank in memory from a SyntheticBankShape and can convert it to JSON.
 * Generator walks roots, sections and chapters in document order, so its counters give each
 * chapter its place, each group a bank-wide number and each question a bank-wide number. Every
 * text and answer comes from those numbers through the mix hash, so the same shape always yields
 * the same bank. questionsOfChapter sets each chapter's size, questionsPerCode splits that size
 * across the nine codes, and makeGroup cuts each code's share into groups.
 */
#include "synthetic_bank.h"

#include "source_json.h"

#include <QtMath>
#include <algorithm>
#include <array>

namespace quorvex::tools {

namespace {

constexpr int kOptionCount = 5;
constexpr int kCaseSize = 3;        // questions of a code-8 case
constexpr int kSharedListSize = 5;  // at most this many questions share one code-9 option list
constexpr int kCodes = 9;

// qtype ids 3 to 11 carry the codes 1 to 9, as in the sample bank.
qint64 qtypeIdOf(int code) {
    return code + 2;
}

const std::array<const char*, kCodes> kTitles = {
    "A1型题：单句型最佳选择题",
    "A2型题：病历摘要型最佳选择题",
    "A1型题：否定型最佳选择题",
    "X型题：多项选择题",
    "X型题：病例多项选择题",
    "多项选择题：综合应用",
    "多项选择题：案例辨析",
    "A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，其中正确答案有一个或多个。",
    "B型题配伍选择题",
};

// How many questions of each code a chapter of n questions holds: code 8 in whole cases of three,
// the rest spread evenly over the other eight codes (the first codes take the remainder).
std::array<int, kCodes> questionsPerCode(int n) {
    std::array<int, kCodes> counts{};
    // Case count is about n/27, but at least one once n reaches 3. Example: n = 20 gives
    // qRound(0.74) = 1 case, so code 8 gets 3 questions and the other codes share 17
    // (3,2,2,2,2,2,2,2). The counts always add up to n for n >= 0.
    const int cases = n >= kCaseSize ? std::max(1, qRound(n / double(kCodes * kCaseSize))) : 0;
    counts[7] = cases * kCaseSize;
    const int rest = n - counts[7];
    int slot = 0;
    for (int index = 0; index < kCodes; ++index) {
        if (index == 7) {
            continue;
        }
        // The first rest % 8 of the non-case codes get one extra question; slot skips index 7 so
        // that code 8 never takes part of the remainder.
        counts[static_cast<size_t>(index)] = rest / (kCodes - 1) + (slot < rest % (kCodes - 1) ? 1 : 0);
        ++slot;
    }
    return counts;
}

// Medical wording the realistic texts are made of.
const char* const kPhrases[] = {
    "高血压",           "糖尿病",     "冠心病",     "心力衰竭",    "肾小球肾炎",
    "肝硬化",           "消化性溃疡", "缺铁性贫血", "甲状腺功能",  "社区获得性肺炎",
    "慢性阻塞性肺疾病", "支气管哮喘", "心律失常",   "脑卒中",      "维生素B12",
    "胰岛素",           "抗生素",     "利尿剂",     "β受体阻滞剂", "钙通道阻滞剂",
    "血小板",           "凝血功能",   "电解质紊乱", "酸碱平衡",    "病理生理",
    "临床表现",         "实验室检查", "鉴别诊断",   "并发症",      "预后",
    "流行病学",         "发病机制",   "职业接触",   "噪声",        "粉尘",
    "铅中毒",           "苯中毒",     "有机磷农药", "一氧化碳",    "体格检查",
    "既往史",           "首选治疗",   "血常规",     "尿常规",      "胸部X线",
    "心电图",           "肝功能",     "白细胞计数", "体温升高",    "咳嗽咳痰",
    "胸闷气短",         "腹痛腹泻",   "恶心呕吐",   "头晕乏力",    "皮肤黏膜",
};
constexpr quint32 kPhraseCount = sizeof(kPhrases) / sizeof(kPhrases[0]);
const char* const kJoins[] = {"，", "的", "与", "及", "所致", "伴", "，常见", "，可见", "；"};
constexpr quint32 kJoinCount = sizeof(kJoins) / sizeof(kJoins[0]);

// A step of a small deterministic hash: the same seed always gives the same texts.
quint32 mix(quint32 value) {
    // Xor-shift and multiply rounds spread every input bit over the whole word, so nearby seeds
    // give unrelated picks.
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// A value in [low, low + span) picked by `seed`.
int pick(quint32 seed, int low, int span) {
    // span must be positive, because a zero span would divide by zero. Every caller passes a fixed
    // positive span.
    return low + static_cast<int>(mix(seed) % static_cast<quint32>(span));
}

// Appends medical wording to `text` until it is about `length` characters long, ending with `end`.
void appendWording(QString& text, quint32 seed, int length, const char* end) {
    quint32 state = mix(seed + 0x9e3779b9U);
    // Length is counted in UTF-16 units; every phrase is in the basic plane, so this equals
    // characters. The result can pass length by up to one phrase plus end, and text that is
    // already long only gets end.
    while (text.size() < length) {
        state = mix(state);
        text += QString::fromUtf8(kPhrases[state % kPhraseCount]);
        if (text.size() < length) {
            text += QString::fromUtf8(kJoins[(state >> 8) % kJoinCount]);
        }
    }
    text += QString::fromUtf8(end);
}

qint64 chapterCountOf(const SyntheticBankShape& shape) {
    // Casting before multiplying keeps large shapes from overflowing int.
    return static_cast<qint64>(shape.roots) * shape.sections * shape.chapters;
}

// The questions of the chapter with this 0-based place in document order.
int questionsOfChapter(const SyntheticBankShape& shape, qint64 place) {
    // Example: 1,000 chapters with trailing {50, 100} gives place 998 → fromEnd 2 → 50, and place
    // 999 → fromEnd 1 → 100. When there are more trailing entries than chapters, the leading
    // entries are never used.
    const qint64 fromEnd = chapterCountOf(shape) - place;  // 1 for the last chapter
    const qint64 trailing = static_cast<qint64>(shape.trailingChapters.size());
    if (fromEnd >= 1 && fromEnd <= trailing) {
        return shape.trailingChapters[static_cast<size_t>(trailing - fromEnd)];
    }
    return shape.questionsPerChapter;
}

class Generator {
  public:
    explicit Generator(const SyntheticBankShape& shape) : shape_(shape) {}

    BankSource generate() {
        BankSource source;
        source.subjectName = QStringLiteral("合成题库");
        source.subjectCode = QStringLiteral("synthetic");
        for (int code = 1; code <= kCodes; ++code) {
            source.qtypes.push_back(
                {qtypeIdOf(code), code, QString::fromUtf8(kTitles[static_cast<size_t>(code - 1)])});
        }
        source.examSettings = {{30, 10, 2, 2}};
        for (int r = 1; r <= shape_.roots; ++r) {
            SourceNode root;
            root.name = QStringLiteral("第%1部分 合成部分").arg(r);
            for (int s = 1; s <= shape_.sections; ++s) {
                SourceNode section;
                section.name = QStringLiteral("第%1篇 合成篇 %2.%1").arg(s).arg(r);
                for (int c = 1; c <= shape_.chapters; ++c) {
                    SourceNode chapter;
                    chapter.name = QStringLiteral("第%1章 合成章 %2.%3.%1").arg(c).arg(r).arg(s);
                    fillChapter(chapter);
                    section.children.push_back(std::move(chapter));
                }
                root.children.push_back(std::move(section));
            }
            source.tree.push_back(std::move(root));
        }
        // Set only after the tree is built, because makeQuestion raises questionNumber_ as it
        // goes. It equals questionCountOf for the same shape.
        source.subjectCount = QString::number(questionNumber_);
        return source;
    }

  private:
    void fillChapter(SourceNode& chapter) {
        // generate reaches chapters in document order, so this post-increment gives the same
        // 0-based place that questionsOfChapter and questionCountOf use.
        const int questions = questionsOfChapter(shape_, chapterNumber_++);
        const std::array<int, kCodes> counts = questionsPerCode(questions);
        for (int code = 1; code <= kCodes; ++code) {
            const int count = counts[static_cast<size_t>(code - 1)];
            // Codes 8 and 9 are cut into groups of 3 and 5, so 7 code-9 questions make groups of 5
            // and 2. Every other code fits in one group, and max keeps the step positive. A code
            // with no questions adds no group.
            const int perGroup = code == 8 ? kCaseSize : code == 9 ? kSharedListSize : std::max(count, 1);
            for (int first = 0; first < count; first += perGroup) {
                chapter.groups.push_back(makeGroup(code, std::min(perGroup, count - first)));
            }
        }
    }

    SourceGroup makeGroup(int code, int questions) {
        // The group number runs across the whole bank, starting at 1, and seeds the case texts and
        // shared option lists.
        ++groupNumber_;
        SourceGroup group;
        group.qtype = qtypeIdOf(code);
        if (code == 8) {
            // groupNumber_ % 40 keeps the age in 20..59 and % 20 keeps the years in 1..20.
            group.content =
                QStringLiteral("病例%1：患者，男，%2岁，接触职业性有害因素%3年，近来出现相关症状。")
                    .arg(groupNumber_)
                    .arg(20 + groupNumber_ % 40)
                    .arg(1 + groupNumber_ % 20);
            if (shape_.realisticTexts) {
                // A case history of 120 to 300 characters.
                appendWording(group.content, 0x8000000U + static_cast<quint32>(groupNumber_),
                              pick(static_cast<quint32>(groupNumber_), 120, 180), "。");
            }
        } else if (code == 9) {
            // The group content is the option list shared by its questions, which is why code-9
            // questions get no options of their own.
            group.opnum = kOptionCount;
            group.content = QStringLiteral("A．铅  B．汞  C．苯  D．锰  E．镉");
            if (shape_.realisticTexts) {
                group.content.clear();
                for (int o = 0; o < kOptionCount; ++o) {
                    QString option = optionLetter(o) + QStringLiteral("．");
                    appendWording(option, static_cast<quint32>(groupNumber_ * kOptionCount + o),
                                  pick(static_cast<quint32>(groupNumber_ * 31 + o), 4, 8), "  ");
                    group.content += option;
                }
                // Removes the two spaces that follow the last option.
                group.content = group.content.trimmed();
            }
        }
        for (int i = 1; i <= questions; ++i) {
            group.questions.push_back(
                makeQuestion(code, code == 8 || code == 9 ? QString::number(i) : QString()));
        }
        return group;
    }

    SourceQuestion makeQuestion(int code, const QString& itemnum) {
        const int n = ++questionNumber_;
        SourceQuestion question;
        question.itemnum = itemnum;
        question.content = QStringLiteral("合成试题%1：下列关于职业性有害因素的说法，正确的是").arg(n);
        question.explain = QStringLiteral("合成试题%1的解析。").arg(n);
        // Each question owns 16 consecutive seeds and uses seed to seed + 9, so the seeds of
        // neighbouring questions never overlap.
        const quint32 seed = static_cast<quint32>(n) * 16U;
        if (shape_.realisticTexts) {
            // Stems of 15 to 60 characters, case-summary types (codes 2, 5, 7) of 80 to 200; explanations
            // of 40 to 400, most of them short.
            const bool caseSummary = code == 2 || code == 5 || code == 7;
            appendWording(question.content, seed, caseSummary ? pick(seed, 80, 120) : pick(seed, 15, 45), "");
            const int explainLength =
                pick(seed + 1, 40, 120) + (pick(seed + 2, 0, 4) == 0 ? pick(seed + 3, 0, 240) : 0);
            appendWording(question.explain, seed + 4, explainLength, "。");
        }
        if (code == 9) {
            // A single letter picked from the shared list by n % 5.
            question.answer = optionLetter(n % kOptionCount);
            return question;
        }
        for (int o = 0; o < kOptionCount; ++o) {
            QString option = QStringLiteral("试题%1的备选答案%2").arg(n).arg(optionLetter(o));
            if (shape_.realisticTexts) {
                // Options of 2 to 20 characters.
                option.clear();
                appendWording(option, seed + 5 + static_cast<quint32>(o),
                              pick(seed + 5 + static_cast<quint32>(o), 2, 18), "");
            }
            // The option id is 0; per the header, a build numbers ids later.
            question.options.push_back({0, option});
        }
        if (code <= 3) {
            // One letter per question. Example: n = 3 gives 21 % 5 = 1, the second letter.
            question.answer = optionLetter((n * 7) % kOptionCount);
        } else {
            // A non-empty set of letters, spread by a multiplicative hash of the question number.
            const quint32 mask = ((static_cast<quint32>(n) * 2654435761u) >> 11) % 31u + 1u;
            for (int o = 0; o < kOptionCount; ++o) {
                if (mask & (1u << o)) {
                    question.answer += optionLetter(o);
                }
            }
        }
        return question;
    }

    const SyntheticBankShape shape_;
    // Uses the same 0-based qint64 place type as questionsOfChapter.
    qint64 chapterNumber_ = 0;
    int groupNumber_ = 0;
    int questionNumber_ = 0;
};

}  // namespace

qint64 questionCountOf(const SyntheticBankShape& shape) {
    qint64 count = 0;
    // Loops over every chapter, so the cost grows with chapter count rather than question count,
    // and no texts are built.
    for (qint64 place = 0; place < chapterCountOf(shape); ++place) {
        count += questionsOfChapter(shape, place);
    }
    return count;
}

BankSource generateSyntheticSource(const SyntheticBankShape& shape) {
    return Generator(shape).generate();
}

QJsonDocument generateSyntheticBank(const SyntheticBankShape& shape) {
    // Builds the whole source in memory before converting it.
    return toJson(generateSyntheticSource(shape), SourceIds::Omit);
}

}  // namespace quorvex::tools
