#pragma once

#include <QPoint>

namespace tarvo {

// Where the 200 x 70 busy panel goes for a window of the given outer size: centred on the
// middle of the outer rectangle taken as client coordinates, with no clamping (a window
// under 200 wide puts it partly off the left edge).
constexpr QPoint busyPanelPlace(int outerWidth, int outerHeight) {
    return {outerWidth / 2 - 100, outerHeight / 2 - 35};
}

}  // namespace tarvo
