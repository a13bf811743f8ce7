#pragma once

#include <string>

namespace tarvo::testing {

// A root array of small records, long enough that a walk over it is still running when a
// test acts on it.
inline std::u16string bigArray(int records) {
    std::u16string text = u"[";
    for (int i = 0; i < records; ++i) {
        text += u"{\"id\":1,\"name\":\"n\"},";
    }
    return text + u"{}]";
}

}  // namespace tarvo::testing
