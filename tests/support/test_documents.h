#pragma once

#include <string>
#include <string_view>

namespace tarvo::testing {

// The document the window's tests paste: one of each kind of node, a nested object and an
// array of two values.
inline constexpr char kRoad[] = R"({"name":"x","tags":[1,2],"pos":{"x":1.5}})";

// A small record, and a wider one with a value of every kind.
inline constexpr std::u16string_view kSmallRecord = u"{\"id\":1,\"name\":\"n\"}";
inline constexpr std::u16string_view kWideRecord =
    u"{\"id\":12345,\"name\":\"something\",\"tags\":[1.5,true,null]}";

// A root array of `records` copies of `record` and an empty object: long enough, with a
// few hundred thousand records, that a walk over it is still running when a test acts.
inline std::u16string arrayOf(int records, std::u16string_view record = kSmallRecord) {
    std::u16string text = u"[";
    text.reserve(2 + (record.size() + 1) * static_cast<std::size_t>(records) + 2);
    for (int i = 0; i < records; ++i) {
        text += record;
        text += u',';
    }
    return text + u"{}]";
}

}  // namespace tarvo::testing
