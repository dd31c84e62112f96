// SPDX-License-Identifier: GPL-3.0-or-later
// One document's bytes through the encoding checks, the XML reader and the field checks, without a
// database: every element whose name a field table of the document's family knows is checked as the
// import checks it. Thousands of inputs a second, so the value checks get far more inputs than the
// whole import (fuzz_document) can take.
#include "FuzzSupport.h"

#include "import/DocumentEncoding.h"
#include "import/FieldValidation.h"
#include "import/ValueText.h"
#include "import/XmlLoad.h"

#include <cstring>
#include <pugixml.hpp>

namespace {

const QStringList &errorTemplates()
{
    static const QStringList templates = [] {
        QStringList list;
        for (int i = 1; i <= 20; ++i)
            list << QStringLiteral("Fehler %1: %s1 / %s2").arg(i);
        return list;
    }();
    return templates;
}

const wzx::FieldRule *ruleFor(const char *name, wzx::FormatFamily family)
{
    for (const wzx::NodeKind kind : wzx::allNodeKinds()) {
        for (const wzx::FieldRule &rule : wzx::FieldTableFor(kind, family)) {
            if (std::strcmp(rule.name, name) == 0)
                return &rule;
        }
    }
    for (const wzx::FieldRule &rule : wzx::DocumentTailTable()) {
        if (std::strcmp(rule.name, name) == 0)
            return &rule;
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    const wzx::EncodingCheck encoding = wzx::prepareUtf8Document(buffer);
    if (!encoding.ok) {
        if (encoding.message.isEmpty())
            __builtin_trap();   // a refused document always says why
        return 0;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        buffer.data(), static_cast<size_t>(buffer.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        if (wzx::parseErrorText(buffer, parsed).isEmpty())
            __builtin_trap();
        return 0;
    }
    wzx::FormatFamily family = wzx::DetectFamily(document);
    if (family == wzx::FormatFamily::Undecided)
        family = wzx::FormatFamily::Sawmill;
    const wzx::CodeLists codes;
    wzx::FieldValidation validation(errorTemplates(), codes);
    validation.startDocument();
    // Depth first through the elements (bounded: a flat document of millions of elements adds nothing).
    int checked = 0;
    for (pugi::xml_node node = document.first_child(); node && checked < 5000;) {
        ++checked;
        if (node.type() == pugi::node_element) {
            const wzx::FieldRule *rule = ruleFor(node.name(), family);
            if (rule && node.first_child().type() != pugi::node_element) {
                wzx::ValueRow row;
                row.name = rule->name;
                row.mandatory = rule->mandatory;
                const std::string_view text = node.child_value();
                row.hasValue = !text.empty();
                row.value = text;
                const std::string_view trimmed = wzx::trimBlanks(text);
                if (!trimmed.empty())
                    row.valueFloat = wzx::readNumberValue(trimmed);
                bool nodeDataError = false;
                validation.CheckValue(*rule, trimmed, row, nodeDataError, nullptr, 0);
                if (nodeDataError && row.error.isEmpty())
                    __builtin_trap();   // an error recorded always has its text
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return 0;
}
