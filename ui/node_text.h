#pragma once

#include <QString>
#include <algorithm>
#include <limits>
#include <string_view>

#include "convert/node_texts.h"
#include "model/node_store.h"

namespace tarvo {

inline constexpr qsizetype kWholeText = std::numeric_limits<qsizetype>::max();

// A node's texts as QStrings, put together by node_texts.h from the parts the store keeps.
// `limit` keeps the result within that many characters (a view shows only the start of a
// caption of hundreds of megabytes).
class QStringPut {
public:
    QStringPut(QString& out, qsizetype limit) : out_(out), limit_(limit) {}

    void operator()(const StoredText& text) const {
        const qsizetype length = room(text.length);
        if (text.narrow) {
            out_.append(QLatin1String(static_cast<const char*>(text.data), length));
        } else {
            out_.append(QStringView(static_cast<const char16_t*>(text.data), length));
        }
    }
    void operator()(std::u16string_view text) const {
        out_.append(QStringView(text.data(), room(text.size())));
    }

private:
    qsizetype room(std::size_t length) const {
        return std::min(static_cast<qsizetype>(length),
                        std::max<qsizetype>(0, limit_ - out_.size()));
    }

    QString& out_;
    qsizetype limit_;
};

// Counts the characters of a text instead of building it.
struct LengthPut {
    std::size_t& length;
    void operator()(const StoredText& text) const { length += text.length; }
    void operator()(std::u16string_view text) const { length += text.size(); }
};

// Hands `put` the pieces of the node's caption: an object's caption, or a value's
// "name:text (kind)".
template <typename Put>
void putNodeCaption(const NodeStore& store, NodeStore::Id id, Put&& put) {
    if (store.isValue(id)) {
        putValueCaption(put, store.name(id), store.text(id), store.kind(id));
    } else {
        put(store.objectCaption(id));
    }
}

// Hands `put` the pieces of the node's listing line: "[path]" for an object, a value's
// "name = text (kind)".
template <typename Put>
void putNodeListingLine(const NodeStore& store, NodeStore::Id id, Put&& put) {
    if (store.isValue(id)) {
        putKeyLine(put, store.name(id), store.text(id), store.kind(id));
    } else {
        putSectionLine(put, store.path(id));
    }
}

inline std::size_t nodeCaptionLength(const NodeStore& store, NodeStore::Id id) {
    std::size_t length = 0;
    putNodeCaption(store, id, LengthPut{length});
    return length;
}

inline std::size_t nodeListingLineLength(const NodeStore& store, NodeStore::Id id) {
    std::size_t length = 0;
    putNodeListingLine(store, id, LengthPut{length});
    return length;
}

// The node's caption, or its first `limit` characters.
inline QString nodeCaption(const NodeStore& store, NodeStore::Id id, qsizetype limit = kWholeText) {
    QString out;
    out.reserve(std::min(static_cast<qsizetype>(nodeCaptionLength(store, id)), limit));
    putNodeCaption(store, id, QStringPut(out, limit));
    return out;
}

// The node's listing line, or its first `limit` characters.
inline QString nodeListingLine(const NodeStore& store, NodeStore::Id id,
                               qsizetype limit = kWholeText) {
    QString out;
    out.reserve(std::min(static_cast<qsizetype>(nodeListingLineLength(store, id)), limit));
    putNodeListingLine(store, id, QStringPut(out, limit));
    return out;
}

}  // namespace tarvo
