#pragma once

// The one place where loading meets Qt: the clipboard, and running the feed's slices on
// the UI thread. Everything else in load/ is standard C++.

#include <QObject>
#include <QString>

#include "load/walk_feed.h"

namespace tarvo {

// The clipboard's text up to its first NUL; empty when it holds no text.
QString clipboardText();

// Text as a paste takes it: up to its first NUL.
QString upToNul(QString text);

// Runs posted functions on `context`'s thread, each at a later turn of its event loop.
// `context` must outlive every caller of the result.
WalkFeed::Post postTo(QObject* context);

}  // namespace tarvo
