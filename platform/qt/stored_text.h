/*
 * Builds the QStrings shown for a NodeStore node: a caption and a listing line. Each first
 * reserves the length the store reports for it, then appends parts: an object node gives its
 * caption, or its path in brackets, and a value node gives its name, a separator, its text and its
 * text suffix. appendStored copies stored text that is narrow single bytes or UTF-16 units, as
 * well as plain UTF-16 views.
 */
#pragma once

#include <QString>
#include <string_view>

#include "platform/node_store.h"

namespace tarvo {

inline void appendStored(QString& out, const StoredText& text) {
    if (text.narrow) {
        // Narrow stored text is taken as Latin-1, one byte per character, with `length` counting
        // bytes.
        out.append(QLatin1String(static_cast<const char*>(text.data), text.length));
    } else {
        out.append(QStringView(static_cast<const char16_t*>(text.data), text.length));
    }
}

inline void appendStored(QString& out, std::u16string_view text) {
    out.append(QStringView(text.data(), static_cast<qsizetype>(text.size())));
}

inline QString nodeCaption(const NodeStore& store, NodeStore::Id id) {
    QString out;
    // Reserving the store's own caption length up front spares the appends below from growing the
    // string step by step.
    out.reserve(static_cast<qsizetype>(store.captionLength(id)));
    if (!store.isValue(id)) {
        appendStored(out, store.objectCaption(id));
        return out;
    }
    appendStored(out, store.name(id));
    out += u':';
    appendStored(out, store.text(id));
    appendStored(out, store.textSuffix(id));
    return out;
}

inline QString nodeListingLine(const NodeStore& store, NodeStore::Id id) {
    QString out;
    out.reserve(static_cast<qsizetype>(store.listingLineLength(id)));
    if (!store.isValue(id)) {
        out += u'[';
        appendStored(out, store.path(id));
        out += u']';
        return out;
    }
    appendStored(out, store.name(id));
    out += u" = ";
    appendStored(out, store.text(id));
    appendStored(out, store.textSuffix(id));
    return out;
}

}  // namespace tarvo
