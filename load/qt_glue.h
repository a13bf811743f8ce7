#pragma once

// The one place where loading meets Qt: running the feed's slices on the UI thread.
// Everything else in load/ is standard C++.

#include <QObject>

#include "load/walk_feed.h"

namespace tarvo {

// Runs posted functions on `context`'s thread, each at a later turn of its event loop.
// `context` must outlive every caller of the result.
WalkFeed::Post postTo(QObject* context);

}  // namespace tarvo
