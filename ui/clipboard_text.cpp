/*
 * Reads the clipboard's text and cuts any text at its first NUL, as a paste takes it.
 */
#include "ui/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvo {

QString clipboardText() {
    return upToNul(QGuiApplication::clipboard()->text());
}

QString upToNul(QString text) {
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        text.truncate(nul);
    }
    return text;
}

}  // namespace tarvo
