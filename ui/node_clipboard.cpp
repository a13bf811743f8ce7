/*
 * Builds the texts the copy commands take from a NodeStore node: its value, name, reader path,
 * path in a chosen form and a subtree's listing lines. copyToClipboard then puts such a text on
 * the system clipboard. A value node gives its stored parts, and any other node falls back to its
 * caption. Every text is built in full, with kWholeText as the limit.
 */
#include "ui/node_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "convert/value_name.h"
#include "model/node_steps.h"
#include "ui/node_text.h"

namespace tarvo {

namespace {

// One stored part of a value node; an object node has only its caption to give.
QString valuePartOrCaption(const NodeStore& store, NodeStore::Id id,
                           StoredText (NodeStore::*part)(NodeStore::Id) const) {
    if (!store.isValue(id)) {
        return nodeCaption(store, id);
    }
    QString out;
    // `part` picks which stored text of the value is taken, such as NodeStore::name.
    QStringPut(out, kWholeText)((store.*part)(id));
    return out;
}

}  // namespace

QString nodeValueText(const NodeStore& store, NodeStore::Id id) {
    // The written form keeps the value as the document spells it, not as it is shown.
    return store.isValue(id) ? QString::fromStdU16String(store.written(id))
                             : nodeCaption(store, id);
}

QString nodeNameText(const NodeStore& store, NodeStore::Id id) {
    return valuePartOrCaption(store, id, &NodeStore::name);
}

QString nodePathText(const NodeStore& store, NodeStore::Id id) {
    QString out;
    const QStringPut put(out, kWholeText);
    if (!store.isValue(id)) {
        // A non-value node's path is taken exactly as stored.
        put(store.path(id));
        return out;
    }
    const NodeStore::Id parent = store.parent(id);
    // A value with no parent has only its name to give as a path.
    if (parent == NodeStore::kNone) {
        put(store.name(id));
        return out;
    }
    // As the walk measured the parent's caption: nothing for a root object.
    const StoredText parentPath = store.path(parent);
    const bool parentIsRoot = store.parent(parent) == NodeStore::kNone;
    putValuePath(put, store.name(id), parentPath, parentIsRoot ? 0 : parentPath.length);
    return out;
}

QString nodePathText(const NodeStore& store, NodeStore::Id id, CopiedPathForm form) {
    return QString::fromStdU16String(writePath(form, nodeSteps(store, id)));
}

QString readerPathText(std::span<const PathStep> steps) {
    return QString::fromStdU16String(writeReaderPath(steps));
}

bool hasListingLine(const NodeStore& store, NodeStore::Id id) {
    // An object with an empty stored path gives no line, as the root object does.
    return store.isValue(id) || store.path(id).length > 0;
}

QString subtreeListing(const NodeStore& store, NodeStore::Id id, ValueLook look) {
    // The subtree is walked as the consecutive ids from `id` up to `end`.
    const NodeStore::Id end = subtreeEnd(store, id);
    QString out;
    bool first = true;
    for (NodeStore::Id node = id; node < end; ++node) {
        if (!hasListingLine(store, node)) {
            continue;
        }
        // The separator goes only between lines, so there is no trailing newline, and a subtree
        // without listing lines gives "".
        if (!first) {
            out += u'\n';
        }
        first = false;
        out += nodeListingLine(store, node, kWholeText, look);
    }
    return out;
}

void copyToClipboard(QString text) {
    const qsizetype size = text.size();
    QChar* units = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        // A valid high-low pair is stepped over whole, so its low half is not taken for a lone
        // one. For a high surrogate followed by 'a', only the high surrogate becomes U+FFFD;
        // `text` is a copy, so the caller's string is untouched.
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
            ++i;
        } else if (units[i].isSurrogate()) {
            units[i] = QChar::ReplacementCharacter;
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace tarvo
