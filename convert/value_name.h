#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo {

// The name a value is shown under: its path, less the caption of its parent object and
// the "." joining them. An object's caption is its own path and every path inside the
// object extends it, so the parent's caption is given by its length alone. Under a root
// object (caption "JSON") or an object with an empty caption nothing is removed, so a
// member's own name is never cut.
template <typename Unit>
std::basic_string_view<Unit> valueName(std::basic_string_view<Unit> path,
                                       std::size_t parentCaptionLength) {
    if (parentCaptionLength == 0 || path.size() <= parentCaptionLength ||
        path[parentCaptionLength] != u'.') {
        return path;
    }
    return path.substr(parentCaptionLength + 1);
}

// The path a value was read at, handed to `put` in pieces (see node_texts.h): the inverse
// of valueName, given the path of the value's object and the same caption length the walk
// gave valueName (0 under a root object or outside every object).
template <typename Put, typename Text>
void putValuePath(Put&& put, const Text& name, const Text& parentPath,
                  std::size_t parentCaptionLength) {
    using namespace std::string_view_literals;
    if (parentCaptionLength > 0) {
        put(parentPath);
        put(u"."sv);
    }
    put(name);
}

}  // namespace tarvo
