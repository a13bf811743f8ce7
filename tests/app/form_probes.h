#pragma once

// What the window shows, read the way the tests compare it.
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "app/Unit1.h"

namespace tarvo::testing {

// What a tree shows, one line per node: two spaces per level, the icon index, the caption.
inline QString treeOutline(const TreeModel& model, const QModelIndex& parent = {}, int depth = 0) {
    QString out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const NodeStore::Id id = model.idOf(index);
        out += QString(depth * 2, u' ') + QString::number(model.store().imageIndex(id)) + u' ' +
               index.data().toString() + u'\n';
        out += treeOutline(model, index, depth + 1);
    }
    return out;
}

inline QStringList listing(TMemo* memo) {
    QStringList lines;
    for (int i = 0; i < memo->Lines().Count(); ++i) {
        lines << memo->Lines().Strings(i);
    }
    return lines;
}

// Writes `bytes` as the file `name` in `dir`: its path, or empty when it cannot be written.
inline QString writeFileIn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write(bytes);
    return path;
}

}  // namespace tarvo::testing
