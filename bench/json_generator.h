#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvo::bench {

// What is generated: the document with its records and other shapes, or its records alone,
// one a line (JSON Lines) or as one root array, compact, both holding the same records.
enum class GeneratedShape : std::uint8_t { Document, Lines, Array };

struct GeneratorOptions {
    std::uint64_t targetBytes = 10'000'000;
    std::uint64_t seed = 1;
    // One line per value, indented a tab per level, as many serializers write dumps.
    bool pretty = true;
    GeneratedShape shape = GeneratedShape::Document;
};

// What a generated document holds, so a figure can be put beside its size.
struct GeneratorStats {
    std::uint64_t bytes = 0;
    std::uint64_t scalars = 0;
    std::uint64_t objects = 0;
    std::uint64_t arrays = 0;
    std::uint32_t maxDepth = 0;
};

// Writes a deterministic UTF-8 JSON document of about `targetBytes` (never less) to
// `write`, in pieces of about a megabyte: API-like records (64-bit ids, millisecond
// timestamps, names and addresses with non-ASCII letters, escapes, tags, booleans, nulls,
// floats, nested comment threads), GPS tracks as arrays of float coordinates, one wide
// object and deeply nested chains. The same options give the same bytes.
GeneratorStats generateJson(const GeneratorOptions& options,
                            const std::function<void(std::string_view)>& write);

// The whole document in memory.
std::string generateJson(const GeneratorOptions& options, GeneratorStats* stats = nullptr);

}  // namespace tarvo::bench
