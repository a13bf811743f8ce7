/*
 * Builds display strings from a NodeStore's stored text pieces. Each piece is appended either as
 * Latin-1 bytes or as UTF-16, and can be capped so that the whole string stays within a character
 * limit. nodeCaption builds a capped caption: an object's own caption, or a value's name, colon,
 * text and suffix. nodeListingLine builds an uncapped line: "[path]" for an object, "name = text"
 * plus suffix for a value.
 */
#pragma once

#include <QString>
#include <algorithm>
#include <limits>
#include <string_view>

#include "model/node_store.h"

namespace tarvo {

// As a limit it never cuts: the maximum minus a non-negative size cannot go below any length.
inline constexpr qsizetype kWholeText = std::numeric_limits<qsizetype>::max();

// Appends `text`, or as much of it as keeps `out` within `limit` characters.
inline void appendStored(QString& out, const StoredText& text, qsizetype limit = kWholeText) {
    // The room left is clamped at zero. With limit 10 and 8 characters already in `out`, a
    // 5-character text adds 2; once `out` holds 12, it adds none.
    const auto length =
        std::min(static_cast<qsizetype>(text.length), std::max<qsizetype>(0, limit - out.size()));
    if (text.narrow) {
        out.append(QLatin1String(static_cast<const char*>(text.data), length));
    } else {
        out.append(QStringView(static_cast<const char16_t*>(text.data), length));
    }
}

// The same capping as above, for text that is already UTF-16.
inline void appendStored(QString& out, std::u16string_view text, qsizetype limit = kWholeText) {
    const auto length =
        std::min(static_cast<qsizetype>(text.size()), std::max<qsizetype>(0, limit - out.size()));
    out.append(QStringView(text.data(), length));
}

// The node's caption, or its first `limit` characters.
inline QString nodeCaption(const NodeStore& store, NodeStore::Id id, qsizetype limit = kWholeText) {
    QString out;
    out.reserve(std::min(static_cast<qsizetype>(store.captionLength(id)), limit));
    if (!store.isValue(id)) {
        appendStored(out, store.objectCaption(id), limit);
        return out;
    }
    appendStored(out, store.name(id), limit);
    // The colon is skipped once the name has filled the limit, so the caption never exceeds it.
    // With limit 4 and name "abcd", the text and suffix then add nothing.
    if (out.size() < limit) {
        out += u':';
    }
    appendStored(out, store.text(id), limit);
    appendStored(out, store.textSuffix(id), limit);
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
