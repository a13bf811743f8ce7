#pragma once

#include <string>
#include <string_view>

namespace tarvo {

// The texts the tree and the listing show, built from a step's parts. Every sink builds
// them here so the tree, the listing and the headless tool agree character for character.

inline constexpr std::u16string_view kRootCaption = u"JSON";

// "[path]": listed for every object node whose path is not empty.
inline void appendSectionLine(std::u16string& out, std::u16string_view path) {
    out += u'[';
    out += path;
    out += u']';
}

// "name = text": the listing line of a value node.
inline void appendKeyLine(std::u16string& out, std::u16string_view name, std::u16string_view text) {
    out += name;
    out += u" = ";
    out += text;
}

// "name:text": the caption of a value node.
inline void appendValueCaption(std::u16string& out, std::u16string_view name,
                               std::u16string_view text) {
    out += name;
    out += u':';
    out += text;
}

}  // namespace tarvo
