/*
 * Derives warning colours from a palette: text colour picked by the window's lightness, a
 * background averaged with a fixed red, applied or cleared on a field's Base role.
 */
#include "ui/warning_colour.h"

namespace tarvo {

QColor warningColour(const QPalette& palette) {
    const bool darkWindow = palette.color(QPalette::Window).lightness() < 128;
    return darkWindow ? QColor(0xff, 0xa0, 0x50) : QColor(0xb0, 0x40, 0x00);
}

QColor warningBase(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor warning(255, 96, 96);
    // Halfway mix per channel: a white base gives (255, 175, 175).
    auto mix = [](int a, int b) { return (a + b) / 2; };
    return QColor(mix(base.red(), warning.red()), mix(base.green(), warning.green()),
                  mix(base.blue(), warning.blue()));
}

void setFieldWarning(QWidget& field, const QPalette& window, bool warn) {
    QPalette palette = field.palette();
    // Clearing restores `window`'s base, not whatever the field had before.
    palette.setColor(QPalette::Base, warn ? warningBase(window) : window.color(QPalette::Base));
    field.setPalette(palette);
}

}  // namespace tarvo
