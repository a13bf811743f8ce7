#pragma once

#include <cstdint>

namespace tarvo {

// Which texts of a node a search looks at.
enum class FindScope : std::uint8_t {
    Both,    // the caption as the tree shows it
    Names,   // a value's name; an object's name, the last step of its path
    Values,  // a value's text without its kind; an object has none
};

// How the find field's text is matched.
struct FindOptions {
    FindScope scope = FindScope::Both;
    bool matchCase = false;
    bool wholeWord = false;  // no letter, digit or "_" just before or after a match
    bool regex = false;      // a Perl-compatible regular expression, else a plain text

    bool operator==(const FindOptions&) const = default;
};

}  // namespace tarvo
