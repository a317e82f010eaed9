/*
 * Folds text for search so that width, case and compatibility variants match. A table built once
 * for the basic plane makes folding a single look-up per character. foldText folds plain text. The
 * page-HTML functions walk only the visible text: they decode character references the way the
 * page's parser does, and they turn non-inline tags into spaces. foldPageHtmlMapped also records,
 * for each folded character, the source range and text run it came from; highlighting uses this to
 * wrap matches. Runs of spaces collapse to one on every path.
 */
#include "search/search_text.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace quorvex::search {

namespace {

// ---------------------------------------------------------------------------------------------------
// Folding one character

constexpr char16_t kSeeExpansions = 0xFFFF;

// Compatibility form, case-folded; white space and control characters as a space, format characters
// dropped. Collapsing the spaces is left to the caller.
QString foldSlowly(const QString& text) {
    // NFKC runs first, so a full-width 'Ｂ' becomes 'B', and case folding then makes it 'b'. White
    // space and control characters become a space, while format characters (category Cf, such as a
    // zero-width joiner) vanish.
    const QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        const QChar::Category category = c.category();
        if (c.isSpace() || category == QChar::Other_Control) {
            out.append(u' ');
        } else if (category != QChar::Other_Format) {
            out.append(c);
        }
    }
    return out;
}

// Every character of the basic plane folded once, so that folding a bank costs a table look-up per
// character: most characters fold to one; the few that fold to none or several are kept apart.
struct FoldTable {
    // Holds one entry per UTF-16 unit; kSeeExpansions marks the units whose fold is not exactly
    // one unit, and their real fold is kept in expansions.
    std::vector<char16_t> single = std::vector<char16_t>(0x10000);
    QHash<char16_t, QString> expansions;

    FoldTable() {
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto c = static_cast<char16_t>(u);
            if (QChar::isSurrogate(u)) {
                single[u] = c;  // pairs are folded as whole code points; a lone half stays as it is
                continue;
            }
            const QString folded = foldSlowly(QString(QChar(c)));
            // A character whose fold is U+FFFF itself would be mistaken for the marker, so it also
            // goes to expansions. An empty fold, such as a format character's, lands there too as
            // an empty string.
            if (folded.size() == 1 && folded.at(0).unicode() != kSeeExpansions) {
                single[u] = folded.at(0).unicode();
            } else {
                single[u] = kSeeExpansions;
                expansions.insert(c, folded);
            }
        }
    }
};

const FoldTable& foldTable() {
    // Function-local static initialisation runs once, even across threads; that first call folds
    // all 65536 units the slow way.
    static const FoldTable table;
    return table;
}

// Calls put(char16_t) for each character `codePoint` folds to.
template <typename Put>
void foldCodePoint(const FoldTable& table, char32_t codePoint, Put&& put) {
    // Every unit the constructor marked was also put in expansions, so the find below always
    // succeeds. Code points beyond the basic plane are folded the slow way each time they occur.
    if (codePoint < 0x10000) {
        const char16_t single = table.single[codePoint];
        if (single != kSeeExpansions) {
            put(single);
            return;
        }
        const auto found = table.expansions.constFind(static_cast<char16_t>(codePoint));
        for (const QChar c : *found) {
            put(c.unicode());
        }
        return;
    }
    for (const QChar c : foldSlowly(QString::fromUcs4(&codePoint, 1))) {
        put(c.unicode());
    }
}

// The code point at `i` and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype& length) {
    const QChar c = text.at(i);
    // An unpaired surrogate comes back alone with length 1, so malformed text is still walked one
    // unit at a time.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    length = 1;
    return c.unicode();
}

// ---------------------------------------------------------------------------------------------------
// Character references

struct NamedReference {
    const char* name;
    char32_t codePoint;
};

// Named references the page's parser also reads without the closing ";" (HTML's legacy names).
constexpr NamedReference kLegacyReferences[] = {
    {"AMP", 38},     {"amp", 38},     {"LT", 60},      {"lt", 60},      {"GT", 62},      {"gt", 62},
    {"QUOT", 34},    {"quot", 34},    {"COPY", 169},   {"REG", 174},    {"nbsp", 160},   {"iexcl", 161},
    {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},    {"brvbar", 166}, {"sect", 167},
    {"uml", 168},    {"copy", 169},   {"ordf", 170},   {"laquo", 171},  {"not", 172},    {"shy", 173},
    {"reg", 174},    {"macr", 175},   {"deg", 176},    {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},
    {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},  {"sup1", 185},
    {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189}, {"frac34", 190}, {"iquest", 191},
    {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195}, {"Auml", 196},   {"Aring", 197},
    {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202},  {"Euml", 203},
    {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},    {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},   {"times", 215},
    {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},   {"Yacute", 221},
    {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225}, {"acirc", 226},  {"atilde", 227},
    {"auml", 228},   {"aring", 229},  {"aelig", 230},  {"ccedil", 231}, {"egrave", 232}, {"eacute", 233},
    {"ecirc", 234},  {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},  {"iuml", 239},
    {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},  {"otilde", 245},
    {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250}, {"ucirc", 251},
    {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},
};

// Named references read only with their ";": the rest of HTML 4's set and a few of HTML's newer names that
// texts use for punctuation.
constexpr NamedReference kOtherReferences[] = {
    {"apos", 39},     {"OElig", 338},     {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},
    {"Yuml", 376},    {"fnof", 402},      {"circ", 710},     {"tilde", 732},    {"Alpha", 913},
    {"Beta", 914},    {"Gamma", 915},     {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},
    {"Eta", 919},     {"Theta", 920},     {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},
    {"Mu", 924},      {"Nu", 925},        {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},
    {"Rho", 929},     {"Sigma", 931},     {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},
    {"Chi", 935},     {"Psi", 936},       {"Omega", 937},    {"alpha", 945},    {"beta", 946},
    {"gamma", 947},   {"delta", 948},     {"epsilon", 949},  {"zeta", 950},     {"eta", 951},
    {"theta", 952},   {"iota", 953},      {"kappa", 954},    {"lambda", 955},   {"mu", 956},
    {"nu", 957},      {"xi", 958},        {"omicron", 959},  {"pi", 960},       {"rho", 961},
    {"sigmaf", 962},  {"sigma", 963},     {"tau", 964},      {"upsilon", 965},  {"phi", 966},
    {"chi", 967},     {"psi", 968},       {"omega", 969},    {"thetasym", 977}, {"upsih", 978},
    {"piv", 982},     {"ensp", 8194},     {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},
    {"zwj", 8205},    {"lrm", 8206},      {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},
    {"lsquo", 8216},  {"rsquo", 8217},    {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
    {"bdquo", 8222},  {"dagger", 8224},   {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242},    {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},
    {"oline", 8254},  {"frasl", 8260},    {"euro", 8364},    {"image", 8465},   {"weierp", 8472},
    {"real", 8476},   {"trade", 8482},    {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},
    {"rarr", 8594},   {"darr", 8595},     {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},
    {"uArr", 8657},   {"rArr", 8658},     {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704},
    {"part", 8706},   {"exist", 8707},    {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},
    {"notin", 8713},  {"ni", 8715},       {"prod", 8719},    {"sum", 8721},     {"minus", 8722},
    {"lowast", 8727}, {"radic", 8730},    {"prop", 8733},    {"infin", 8734},   {"ang", 8736},
    {"and", 8743},    {"or", 8744},       {"cap", 8745},     {"cup", 8746},     {"int", 8747},
    {"there4", 8756}, {"sim", 8764},      {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},
    {"equiv", 8801},  {"le", 8804},       {"ge", 8805},      {"leq", 8804},     {"geq", 8805},
    {"sub", 8834},    {"sup", 8835},      {"nsub", 8836},    {"sube", 8838},    {"supe", 8839},
    {"oplus", 8853},  {"otimes", 8855},   {"perp", 8869},    {"sdot", 8901},    {"lceil", 8968},
    {"rceil", 8969},  {"lfloor", 8970},   {"rfloor", 8971},  {"lang", 0x27E8},  {"rang", 0x27E9},
    {"loz", 9674},    {"spades", 9824},   {"clubs", 9827},   {"hearts", 9829},  {"diams", 9830},
    {"Tab", 9},       {"NewLine", 10},    {"excl", 33},      {"num", 35},       {"dollar", 36},
    {"percnt", 37},   {"lpar", 40},       {"rpar", 41},      {"ast", 42},       {"plus", 43},
    {"comma", 44},    {"period", 46},     {"sol", 47},       {"colon", 58},     {"semi", 59},
    {"equals", 61},   {"quest", 63},      {"commat", 64},    {"lsqb", 91},      {"bsol", 92},
    {"rsqb", 93},     {"lowbar", 95},     {"grave", 96},     {"lcub", 123},     {"verbar", 124},
    {"rcub", 125},    {"centerdot", 183}, {"ohm", 937},      {"angst", 197},    {"half", 189},
};

// A sorted list of names, looked up without making a string of the name read.
class ReferenceNames {
  public:
    void add(const char* name, char32_t codePoint) { names_.emplace_back(QLatin1String(name), codePoint); }
    void sort() { std::sort(names_.begin(), names_.end()); }

    // The code point of `name`; 0 when the list lacks it.
    char32_t find(QStringView name) const {
        // A binary search that compares views, so the name read from the page is never copied. It
        // needs sort() to have run first.
        const auto at =
            std::lower_bound(names_.begin(), names_.end(), name,
                             [](const auto& entry, QStringView n) { return QStringView(entry.first) < n; });
        // 0 doubles as "not found", since no table entry has code point 0.
        return at != names_.end() && QStringView(at->first) == name ? at->second : 0;
    }

  private:
    std::vector<std::pair<QString, char32_t>> names_;
};

struct ReferenceTables {
    ReferenceNames withSemicolon;  // every known name
    ReferenceNames legacy;         // names read without ";"
    qsizetype longestLegacy = 0;

    // Legacy names go into both lists: with ';' every known name is read, without it only legacy
    // ones. longestLegacy bounds the prefix search in readReference; names such as "curren" and
    // "Agrave" make it 6.
    ReferenceTables() {
        for (const NamedReference& r : kLegacyReferences) {
            withSemicolon.add(r.name, r.codePoint);
            legacy.add(r.name, r.codePoint);
            longestLegacy = std::max(longestLegacy, static_cast<qsizetype>(std::strlen(r.name)));
        }
        for (const NamedReference& r : kOtherReferences) {
            withSemicolon.add(r.name, r.codePoint);
        }
        withSemicolon.sort();
        legacy.sort();
    }
};

// Built once on first use, with both lists sorted before any lookup.
const ReferenceTables& referenceTables() {
    static const ReferenceTables tables;
    return tables;
}

// What the page's parser makes of numbers 128 to 159 (the windows-1252 characters), 0 for "as it is".
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII only: a non-ASCII letter after '<' or '&' starts neither a tag nor a reference name.
bool isAsciiAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// A character reference read at "&".
struct Reference {
    qsizetype length = 0;    // 0: the "&" is plain text
    char32_t codePoint = 0;  // what it shows
};

constexpr char32_t kUnknownSign = 0xFFFC;

// `at` is the '&' and at + 1 the '#'. Digits are read as far as they go, as decimal or, after 'x'
// or 'X', as hex. For "&#x41;", i ends at 6 after the ';', which gives length 6 and code point
// 0x41.
Reference numericReference(QStringView text, qsizetype at) {
    qsizetype i = at + 2;
    const bool hex = i < text.size() && (text.at(i) == u'x' || text.at(i) == u'X');
    if (hex) {
        ++i;
    }
    const qsizetype digitsStart = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (hex && u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (hex && u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Once the value passes 0x10FFFF it is pinned, so a long run of digits cannot wrap around
        // into a valid code point.
        tooLarge = tooLarge || value > 0x10FFFF;
        if (tooLarge) {
            value = 0x110000;  // stays out of range without overflowing
        }
    }
    // With no digits ("&#;" or "&#x"), the '&' is plain text, and the '#' and 'x' are walked as
    // ordinary characters next.
    if (i == digitsStart) {
        return {};
    }
    // The ';' is optional and joins the reference only when it is present.
    if (i < text.size() && text.at(i) == u';') {
        ++i;
    }
    // Zero, surrogates and values beyond Unicode all show as U+FFFD. Numbers 128 to 159 go through
    // the table instead: "&#150;" is entry 22, which gives U+2013.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        value = 0xFFFD;
    } else if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0) {
        value = kWindows1252[value - 0x80];
    }
    return {i - at, value};
}

// Returns length 0 when the '&' starts no reference, which tells the walker to emit a plain '&'.
Reference readReference(QStringView text, qsizetype at) {
    if (at + 1 >= text.size()) {
        return {};
    }
    if (text.at(at + 1) == u'#') {
        return numericReference(text, at);
    }
    constexpr qsizetype kLongestName = 32;
    qsizetype end = at + 1;
    // The scan stops after 32 name characters, so a long run of letters costs no more than that.
    while (end < text.size() && end - at <= kLongestName && isAsciiAlphanumeric(text.at(end))) {
        ++end;
    }
    if (end == at + 1) {
        return {};
    }
    const ReferenceTables& tables = referenceTables();
    const QStringView name = text.mid(at + 1, end - at - 1);
    // With ';' any known name counts, legacy or not: "&hellip;" has end at at + 7, which gives
    // length 8 and U+2026.
    if (end < text.size() && text.at(end) == u';') {
        const char32_t found = tables.withSemicolon.find(name);
        // A name the tables do not know may still be one the page knows: it is kept whole, never split.
        return {end + 1 - at, found == 0 ? kUnknownSign : found};
    }
    // Without ";" the page reads the longest legacy name the text starts with ("&copyx" is "©x").
    for (qsizetype length = std::min(name.size(), tables.longestLegacy); length > 0; --length) {
        if (const char32_t found = tables.legacy.find(name.left(length))) {
            // The length covers the '&' and the matched prefix, so "&copyx" gives 5 and its 'x' is
            // walked as text next. Longest first means that "&notin" without ';' reads as "¬"
            // followed by "in".
            return {length + 1, found};
        }
    }
    // A name with no ';' and no legacy prefix leaves the '&' as plain text.
    return {};
}

// ---------------------------------------------------------------------------------------------------
// The visible text of page HTML

// Tags that leave the text flowing on; any other tag breaks it (a line, a cell, a picture).
bool nameIs(QStringView name, const char* expected) {
    // Tag and attribute names are compared without regard to ASCII case, since pages write them
    // either way.
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// A linear scan of 24 names for each tag read; any name not listed, including an unknown one,
// breaks the text.
bool isInlineElement(QStringView name) {
    static const char* const kInline[] = {"a",    "abbr",   "b",      "big",  "code", "del", "em",   "font",
                                          "i",    "ins",    "kbd",    "mark", "q",    "s",   "samp", "small",
                                          "span", "strike", "strong", "sub",  "sup",  "tt",  "u",    "var"};
    return std::any_of(std::begin(kInline), std::end(kInline),
                       [name](const char* n) { return nameIs(name, n); });
}

// Elements whose content is not page text (or not text a highlight may go into).
bool isHiddenContentElement(QStringView name) {
    // markup() skips the content of these elements whole, so their text and their references are
    // never folded or searched.
    static const char* const kHidden[] = {"script", "style",   "textarea", "title",   "xmp",
                                          "iframe", "noembed", "noframes", "noscript"};
    return std::any_of(std::begin(kHidden), std::end(kHidden),
                       [name](const char* n) { return nameIs(name, n); });
}

// Elements that show text but cannot hold a span (a drop-down's entries).
bool isNoMarkupElement(QStringView name) {
    // The walker tracks these by depth. Their text is still folded and searchable but carries run
    // -1, so highlighting never wraps it.
    return nameIs(name, "select") || nameIs(name, "option") || nameIs(name, "optgroup") ||
           nameIs(name, "datalist");
}

// These are the five HTML white-space characters; other Unicode spaces neither end a tag name nor
// separate attributes.
bool isTagSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

struct Tag {
    qsizetype end = 0;  // just after the tag
    QStringView name;   // as written; empty for comments and declarations
    bool closing = false;
    bool searchHit = false;  // a span wearing the highlight's class
};

// Reads the markup that starts at `at` (a "<" the page reads as markup), following the page's rules: a tag
// ends at the first ">" outside a quoted attribute value; a comment at "-->".
Tag readTag(QStringView html, qsizetype at) {
    // startsMarkup guarantees that html.at(i) exists, and after a '/' that i + 1 does too. A "<!",
    // a "<?" or a "</" not followed by a letter is a comment or bogus comment: it ends at "-->" or
    // at the next '>', and its empty name makes the walker ignore it except for starting a new
    // run.
    Tag tag;
    qsizetype i = at + 1;
    if (html.at(i) == u'!' || html.at(i) == u'?' || (html.at(i) == u'/' && !isAsciiLetter(html.at(i + 1)))) {
        if (html.mid(at).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", at + 4);
            tag.end = close < 0 ? html.size() : close + 3;
        } else {
            const qsizetype close = html.indexOf(u'>', at + 1);
            tag.end = close < 0 ? html.size() : close + 1;
        }
        return tag;
    }
    tag.closing = html.at(i) == u'/';
    if (tag.closing) {
        ++i;
    }
    const qsizetype nameStart = i;
    // The name runs to white space, '/' or '>', so "<br/>" reads the name "br".
    while (i < html.size() && !isTagSpace(html.at(i)) && html.at(i) != u'/' && html.at(i) != u'>') {
        ++i;
    }
    tag.name = html.mid(nameStart, i - nameStart);
    // Each pass reads one attribute, skipping any '/' between attributes like a space; a tag left
    // open at the end of the text ends there.
    for (;;) {
        while (i < html.size() && (isTagSpace(html.at(i)) || html.at(i) == u'/')) {
            ++i;
        }
        if (i >= html.size()) {
            tag.end = html.size();
            return tag;
        }
        if (html.at(i) == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const qsizetype attributeStart = i;
        ++i;  // the first character belongs to the name, even "="
        while (i < html.size() && !isTagSpace(html.at(i)) && html.at(i) != u'/' && html.at(i) != u'>' &&
               html.at(i) != u'=') {
            ++i;
        }
        const QStringView attribute = html.mid(attributeStart, i - attributeStart);
        qsizetype after = i;
        while (after < html.size() && isTagSpace(html.at(after))) {
            ++after;
        }
        // An attribute without '=' has no value; the loop goes on to the next one.
        if (after >= html.size() || html.at(after) != u'=') {
            continue;
        }
        i = after + 1;
        while (i < html.size() && isTagSpace(html.at(i))) {
            ++i;
        }
        qsizetype valueStart = i;
        qsizetype valueEnd = i;
        // A quoted value runs to its matching quote, and a '>' inside it does not end the tag: in
        // <span title="a>b">, the tag ends at the last '>'. An unquoted value ends at white space
        // or '>'.
        if (i < html.size() && (html.at(i) == u'"' || html.at(i) == u'\'')) {
            const qsizetype close = html.indexOf(html.at(i), i + 1);
            valueStart = i + 1;
            valueEnd = close < 0 ? html.size() : close;
            i = close < 0 ? html.size() : close + 1;
        } else {
            while (i < html.size() && !isTagSpace(html.at(i)) && html.at(i) != u'>') {
                ++i;
            }
            valueEnd = i;
        }
        // Only a span's class attribute matters; the span is a hit when any space-separated class
        // is exactly SearchHit, as in class="x SearchHit".
        if (nameIs(tag.name, "span") && nameIs(attribute, "class")) {
            const QStringView value = html.mid(valueStart, valueEnd - valueStart);
            for (const QStringView word : value.split(u' ', Qt::SkipEmptyParts)) {
                tag.searchHit = tag.searchHit || word.trimmed() == u"SearchHit";
            }
        }
    }
}

// Whether the "<" at `at` starts markup for the page's parser (a letter, "/", "!" or "?" after it).
bool startsMarkup(QStringView html, qsizetype at) {
    // A '<' is text unless a letter, '!' or '?' follows it, or a '/' with at least one more
    // character after that. So "< 3", "<3" and a trailing "</" all stay visible text.
    if (at + 1 >= html.size()) {
        return false;
    }
    const QChar next = html.at(at + 1);
    if (isAsciiLetter(next) || next == u'!' || next == u'?') {
        return true;
    }
    return next == u'/' && at + 2 < html.size();
}

// Walks the visible text of page HTML and hands each folded character to the sink with where it comes
// from: sink(char16_t, begin, end, run). Runs of spaces are folded to one.
template <typename Sink>
class VisibleTextWalker {
  public:
    VisibleTextWalker(QStringView html, Sink& sink) : html_(html), sink_(sink), table_(foldTable()) {}

    // Each position is taken by one of three paths: markup goes to markup(), '&' goes to
    // readReference (falling back to a plain '&'), and anything else is one code point. The source
    // range passed along spans the whole construct, so the single folded '&' of "&amp;" maps to
    // all five source characters.
    void walk() {
        qsizetype i = 0;
        while (i < html_.size()) {
            const QChar c = html_.at(i);
            if (c == u'<' && startsMarkup(html_, i)) {
                i = markup(i);
            } else if (c == u'&') {
                const Reference reference = readReference(html_, i);
                if (reference.length == 0) {
                    putCodePoint(u'&', i, i + 1);
                    ++i;
                } else {
                    putCodePoint(reference.codePoint, i, i + reference.length);
                    i += reference.length;
                }
            } else {
                qsizetype length = 1;
                const char32_t codePoint = codePointAt(html_, i, length);
                putCodePoint(codePoint, i, i + length);
                i += length;
            }
        }
    }

  private:
    // Every piece of markup, comments included, starts a new run. Because of this, no highlight
    // piece is ever built across a tag.
    qsizetype markup(qsizetype at) {
        const Tag tag = readTag(html_, at);
        ++run_;
        if (tag.name.isEmpty()) {
            return tag.end;
        }
        // Spans are kept on a stack so that a closing span undoes exactly what its opening did; a
        // stray "</span>" with none open changes nothing.
        if (nameIs(tag.name, "span")) {
            if (tag.closing) {
                if (!openSpans_.empty()) {
                    hitDepth_ -= openSpans_.back() ? 1 : 0;
                    openSpans_.pop_back();
                }
            } else {
                openSpans_.push_back(tag.searchHit);
                hitDepth_ += tag.searchHit ? 1 : 0;
            }
        }
        if (isNoMarkupElement(tag.name)) {
            // The depth is clamped at zero, so stray closing tags cannot make it negative and hide
            // later text from markup.
            noMarkupDepth_ = std::max(0, noMarkupDepth_ + (tag.closing ? -1 : 1));
        }
        // A non-inline tag such as br, td or img counts as a space with an empty source range and
        // run -1, which highlighting never wraps. "高</td><td>血压" folds to "高 血压", because the
        // second space collapses into the first.
        if (!isInlineElement(tag.name)) {
            put(u' ', at, at, -1);
        }
        // Only an opening tag skips content. If its end tag is missing, everything to the end of
        // the page is hidden.
        if (!tag.closing && isHiddenContentElement(tag.name)) {
            // Its content runs to its own end tag, which is read as markup next.
            const QString endTag = QStringLiteral("</") + tag.name.toString();
            const qsizetype close = html_.indexOf(endTag, tag.end, Qt::CaseInsensitive);
            return close < 0 ? html_.size() : close;
        }
        return tag.end;
    }

    void putCodePoint(char32_t codePoint, qsizetype begin, qsizetype end) {
        // Text inside a SearchHit span or a drop-down still feeds the search but gets run -1. This
        // is what keeps a second highlighting pass from wrapping it again.
        const int run = hitDepth_ > 0 || noMarkupDepth_ > 0 ? -1 : run_;
        foldCodePoint(table_, codePoint, [&](char16_t folded) { put(folded, begin, end, run); });
    }

    // A space is dropped when the last character passed on was also a space, whatever produced
    // each one. A leading space is kept, since lastWasSpace_ starts false.
    void put(char16_t c, qsizetype begin, qsizetype end, int run) {
        if (c == u' ') {
            if (lastWasSpace_) {
                return;
            }
            lastWasSpace_ = true;
        } else {
            lastWasSpace_ = false;
        }
        sink_(c, begin, end, run);
    }

    QStringView html_;
    Sink& sink_;
    const FoldTable& table_;
    // Counts the tags read so far; the characters between two tags share one run number.
    int run_ = 0;
    std::vector<bool> openSpans_;  // open spans, innermost last: true for a highlight's own
    // The number of open SearchHit spans; while it is above zero, text is not wrapped.
    int hitDepth_ = 0;
    // The nesting depth of select, option, optgroup and datalist.
    int noMarkupDepth_ = 0;
    // Carried across references and tags alike, so spaces from text and from markup collapse
    // together.
    bool lastWasSpace_ = false;
};

template <typename Sink>
void walkVisibleText(QStringView html, Sink& sink) {
    VisibleTextWalker<Sink>(html, sink).walk();
}

}  // namespace

// Treats its input as plain text, so '&' and '<' stay as written. It uses the same per-character
// fold and the same space collapsing as the page walker, so a term folded here matches page text
// folded there: "Ｂ１２" becomes "b12".
QString foldText(QStringView plain) {
    const FoldTable& table = foldTable();
    QString out;
    out.reserve(plain.size());
    bool lastWasSpace = false;
    for (qsizetype i = 0; i < plain.size();) {
        qsizetype length = 1;
        const char32_t codePoint = codePointAt(plain, i, length);
        foldCodePoint(table, codePoint, [&](char16_t c) {
            if (c == u' ' && lastWasSpace) {
                return;
            }
            lastWasSpace = c == u' ';
            out.append(QChar(c));
        });
        i += length;
    }
    return out;
}

void appendFoldedPageHtml(QStringView html, QString& out) {
    // Reserves for one folded unit per source unit; expansions or dropped markup only change how
    // much of the reservation is used.
    out.reserve(out.size() + html.size());
    // Appends without clearing `out`, so several texts can be folded into one string; the source
    // positions and runs are discarded.
    auto sink = [&out](char16_t c, qsizetype, qsizetype, int) { out.append(QChar(c)); };
    walkVisibleText(html, sink);
}

QString foldPageHtml(QStringView html) {
    QString out;
    appendFoldedPageHtml(html, out);
    return out;
}

// Keeps `text` and `sources` index-aligned: sources[i] holds the HTML range [begin, end) and the
// run that text[i] came from. A character that folds to several units gives each of them the same
// range.
MappedFold foldPageHtmlMapped(QStringView html) {
    MappedFold mapped;
    mapped.text.reserve(html.size());
    mapped.sources.reserve(static_cast<size_t>(html.size()));
    auto sink = [&mapped](char16_t c, qsizetype begin, qsizetype end, int run) {
        mapped.text.append(QChar(c));
        mapped.sources.push_back({begin, end, run});
    };
    walkVisibleText(html, sink);
    return mapped;
}

}  // namespace quorvex::search
