#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// One step of a typed path: a member of an object, an element of an array, or a JSON
// Pointer token that may be either ("/items/3" does not say whether 3 is an index).
struct PathStep {
    enum class Kind : std::uint8_t { Member, Index, MemberOrIndex };
    Kind kind = Kind::Member;
    std::u16string name;      // Member and MemberOrIndex
    std::uint32_t index = 0;  // Index and MemberOrIndex

    static PathStep member(std::u16string name) { return {Kind::Member, std::move(name), 0}; }
    static PathStep element(std::uint32_t index) { return {Kind::Index, {}, index}; }
    bool operator==(const PathStep&) const = default;
};

// The ways a path can be written. Its first character tells them apart: "." jq, "/" JSON
// Pointer, "$." "$[" or a lone "$" JSONPath, anything else the reader's own form.
enum class PathForm : std::uint8_t { Reader, Jq, Pointer, JsonPath };

PathForm pathFormOf(std::u16string_view text);

// The steps of `text`, written in any of the forms:
//   reader's    features[3].properties.name      (names as they are, "[n]" indices)
//   jq          .features[3].properties.name     .["o.p"].x   ."o.p"   .[0]   .
//   JSON Pointer /features/3/properties/name     ("~0" is "~", "~1" is "/")
//   JSONPath    $.features[3].properties.name    $['o.p']   $["o.p"]   $[0]   $
// An empty text, ".", "$" and "" as a pointer lead to the top. Throws Exception, with a
// message that says what is wrong and at which character (counted from 1), on a text that
// is none of these or that selects many nodes (wildcards, slices, filters, "..").
std::vector<PathStep> parsePathSteps(std::u16string_view text);

// `name` as one member step appended in `form` to a path written in that form: ".name",
// or a quoted bracket where jq or JSONPath need one (jq's with a "." at the start of a
// path, `first`); "/name" escaped for a pointer; the reader's ".name", without the dot at
// the start of a path.
std::u16string memberStepText(PathForm form, std::u16string_view name, bool first);

}  // namespace tarvo
