#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/path_steps.h"

namespace tarvo {

// The forms a node's path is copied in, each to paste where that language takes it.
enum class CopiedPathForm : std::uint8_t {
    // .o["q r"][3]: a name jq takes after "." as it is, others as a quoted string in
    // brackets; the top is ".".
    Jq,
    // /o/q r/3 (RFC 6901): "~" written "~0" and "/" "~1"; the top is the empty text.
    Pointer,
    // o["q r"][3]: an identifier after "." (the first one without), others as a quoted
    // string in brackets; the top is the empty text, as for a pointer.
    JavaScript,
};

// `steps` written in `form`. Quoted names escape what JSON escapes, and every control
// character and line separator too, so a copied path is one line with nothing unseen.
std::u16string writePath(CopiedPathForm form, std::span<const PathStep> steps);

// `steps` written as the reader writes a path: names as they are, joined by ".", and "[n]"
// indices (o.p.q r[3]); the top is the empty text.
std::u16string writeReaderPath(std::span<const PathStep> steps);

}  // namespace tarvo
