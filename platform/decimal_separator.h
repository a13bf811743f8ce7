#pragma once

namespace tarvo {

// The user's decimal separator as it is at the moment of the call: that of the numeric
// locale named by the first non-empty of LC_ALL, LC_NUMERIC and LANG; "." for the C locale
// or a locale that is not installed. Cheap to call repeatedly: the answer is kept per
// thread for the locale name last seen.
char16_t decimalSeparator();

}  // namespace tarvo
