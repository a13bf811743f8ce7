#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tarvo {

// The window's warning colours, made from the palette so that light and dark themes both
// stay readable.

// A colour for warning text that reads on the palette's window colour: a dark orange on a
// light window, a light one on a dark window.
QColor warningColour(const QPalette& palette);

// A background for a field that warns: the palette's base colour tinted red.
QColor warningBase(const QPalette& palette);

// Tints `field`'s background with warningBase of `window` (the palette the field would
// otherwise take its base colour from) while `warn` holds.
void setFieldWarning(QWidget& field, const QPalette& window, bool warn);

}  // namespace tarvo
