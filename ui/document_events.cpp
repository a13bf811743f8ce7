/*
 * Registers as the document's listener for this object's lifetime, so the document must outlive
 * it.
 */
#include "ui/document_events.h"

namespace tarvo {

DocumentEvents::DocumentEvents(Document& document, QObject* parent)
    : QObject(parent), document_(document) {
    document_.addListener(*this);
}

DocumentEvents::~DocumentEvents() {
    document_.removeListener(*this);
}

}  // namespace tarvo
