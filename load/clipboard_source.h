#pragma once

#include <QString>

namespace tarvo {

// The clipboard's text up to its first NUL; empty when it holds no text.
QString clipboardText();

}  // namespace tarvo
