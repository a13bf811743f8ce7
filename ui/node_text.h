#pragma once

#include <QString>
#include <algorithm>
#include <limits>
#include <string_view>

#include "model/node_caption.h"
#include "model/node_store.h"

namespace tarvo {

inline constexpr qsizetype kWholeText = std::numeric_limits<qsizetype>::max();

// A node's texts as QStrings, from the pieces model/node_caption.h hands over. `limit` keeps
// the result within that many characters (a view shows only the start of a caption of
// hundreds of megabytes).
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

// The node's caption, or its first `limit` characters.
inline QString nodeCaption(const NodeStore& store, NodeStore::Id id, qsizetype limit = kWholeText,
                           ValueLook look = ValueLook::Shown) {
    QString out;
    out.reserve(std::min(static_cast<qsizetype>(nodeCaptionLength(store, id, look)), limit));
    putNodeCaption(store, id, QStringPut(out, limit), look);
    return out;
}

// The node's listing line, or its first `limit` characters.
inline QString nodeListingLine(const NodeStore& store, NodeStore::Id id,
                               qsizetype limit = kWholeText, ValueLook look = ValueLook::Shown) {
    QString out;
    out.reserve(std::min(static_cast<qsizetype>(nodeListingLineLength(store, id, look)), limit));
    putNodeListingLine(store, id, QStringPut(out, limit), look);
    return out;
}

}  // namespace tarvo
