/*
 * Reads the clipboard's text and cuts it at the first NUL, dropping everything after it.
 */
#include "load/clipboard_source.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvo {

QString clipboardText() {
    QString text = QGuiApplication::clipboard()->text();
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        text.truncate(nul);
    }
    return text;
}

}  // namespace tarvo
