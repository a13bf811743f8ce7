/*
 * Turns a drop's data into a document to load. Any URLs decide on their own, so text that comes
 * with them is never used. Text alone is loaded as a paste, cut by upToNul.
 */
#include "app/drop_source.h"

#include <QMimeData>
#include <QUrl>

#include "ui/clipboard_text.h"

namespace tarvo {

std::optional<DroppedDocument> droppedDocument(const QMimeData& data) {
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        if (urls.size() != 1 || !urls.constFirst().isLocalFile()) {
            return std::nullopt;
        }
        return DroppedDocument{urls.constFirst().toLocalFile(), {}};
    }
    if (data.hasText()) {
        return DroppedDocument{{}, upToNul(data.text())};
    }
    return std::nullopt;
}

}  // namespace tarvo
