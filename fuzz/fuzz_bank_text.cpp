// libFuzzer entry for the bank text rules: any text as a bank text. A text the rules let through must,
// once an HTML5 parser reads it inside the stem's span as the page does (not as the rules' own scanner
// reads it), hold only the allowed elements and attributes, and stay inside that span (nothing closed out of
// it, nothing moved in front of it). A text they refuse must come out of the page's way with no markup at
// all.

#include "banktext/markup_rules.h"
#include "banktext/page_text.h"

#include <gumbo.h>

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool condition, const char* promise, const std::string& detail = std::string()) {
    if (!condition) {
        std::fprintf(stderr, "broken promise of the bank text rules: %s %s\n", promise, detail.c_str());
        std::abort();
    }
}

QString elementName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    }
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, int(name.length)).toLower();
}

void checkTree(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) {
        require(node->type != GUMBO_NODE_COMMENT, "no comment gets through");
        return;
    }
    const GumboElement& element = node->v.element;
    const QString name = elementName(element);
    require(element.tag_namespace == GUMBO_NAMESPACE_HTML, "only HTML elements", name.toStdString());
    require(quorvex::banktext::isAllowedElement(name), "only allowed elements", name.toStdString());
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const QString attributeName = QString::fromUtf8(attribute->name).toLower();
        require(quorvex::banktext::isAllowedAttribute(name, attributeName), "only allowed attributes",
                attributeName.toStdString());
        if (attributeName == QLatin1String("style")) {
            const QString value = QString::fromUtf8(attribute->value).toLower();
            require(!value.contains(QLatin1String("url(")) && !value.contains(QLatin1String("position")),
                    "no style that loads or places", value.toStdString());
        }
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
        checkTree(static_cast<const GumboNode*>(element.children.data[i]));
    }
}

const GumboNode* findBody(const GumboNode* html) {
    for (unsigned i = 0; i < html->v.element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(html->v.element.children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) {
            return child;
        }
    }
    return nullptr;
}

void checkAccepted(const QString& text) {
    const std::string page = "<!DOCTYPE html><html><head></head><body><span id=\"fan1\">" +
                             text.toStdString() + "</span></body></html>";
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    const GumboNode* body = findBody(output->root);
    require(body != nullptr, "the page keeps its body");
    // Everything of the text stays in the stem's span: the body holds that span alone.
    int elements = 0;
    const GumboNode* span = nullptr;
    for (unsigned i = 0; i < body->v.element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(body->v.element.children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT) {
            ++elements;
            span = child;
        } else {
            require(child->type == GUMBO_NODE_WHITESPACE, "no text of it outside the span");
        }
    }
    require(elements == 1 && span->v.element.tag == GUMBO_TAG_SPAN, "the text stays inside the stem's span");
    for (unsigned i = 0; i < span->v.element.children.length; ++i) {
        checkTree(static_cast<const GumboNode*>(span->v.element.children.data[i]));
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts as the page gets them: UTF-8, without NUL (the bank reader refuses it).
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (text.contains(QChar(0))) {
        return 0;
    }
    const quorvex::banktext::MarkupScan scan = quorvex::banktext::scanMarkup(text);
    const QString shown = quorvex::banktext::pageHtml(text);
    if (scan.problem.isEmpty()) {
        require(shown == text, "an allowed text goes in as it is");
        checkAccepted(text);
    } else {
        require(!scan.problem.chinese.isEmpty(), "a refusal is said in Chinese too");
        require(!shown.contains(u'<') && !shown.contains(u'>'), "a refused text goes in without markup");
    }
    return 0;
}
