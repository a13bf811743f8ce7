#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace tarvo {

// A document dropped on the window: a local file to open, or else text to load as a paste.
struct DroppedDocument {
    QString fileName;  // empty for text
    QString text;
};

// What a drop offers to load: one local file, or text. A remote address (even one that
// comes with its text) and several files at once offer nothing.
std::optional<DroppedDocument> droppedDocument(const QMimeData& data);

}  // namespace tarvo
