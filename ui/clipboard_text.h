#pragma once

#include <QString>

namespace tarvo {

// The clipboard's text up to its first NUL; empty when it holds no text.
QString clipboardText();

// Text as a paste takes it: up to its first NUL.
QString upToNul(QString text);

}  // namespace tarvo
