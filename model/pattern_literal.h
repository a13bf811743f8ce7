#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// The longest run of ASCII characters that every match of a Perl-compatible regular
// expression (PCRE2's syntax, without options) holds, so that a search can pass over texts
// without it: the literal characters of the pattern's top level that no quantifier makes
// optional or repeats, between the groups, classes, escapes and anchors it passes over.
// Empty when the pattern has none, has alternatives at its top level, or uses syntax this
// reading does not follow (quoting, numbered escapes, callouts, extended mode), so that a
// text it returns is certain. Letters are returned as written: a caseless pattern's
// matches hold them in either case, as do those of a pattern with "(?i)".
std::u16string patternLiteral(std::u16string_view pattern);

}  // namespace tarvo
