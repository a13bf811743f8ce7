/*
 * Decides from a file name whether a text is read as JSON Lines records or as one document. The
 * name is lowercased, at most one compression suffix is dropped, and what remains is matched
 * against the JSON Lines suffixes.
 */
#include "platform/json/text_form.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tarvo {
namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Passing each char through unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Drops a compression suffix, whichever the file's first bytes turn out to say.
std::string_view withoutCompressionSuffix(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kSuffixes = {".gz",   ".gzip", ".zst",
                                                                  ".zstd", ".xz",   ".bz2"};
    for (const std::string_view suffix : kSuffixes) {
        if (name.ends_with(suffix)) {
            // Only the first matching suffix is dropped: "a.jsonl.gz" becomes "a.jsonl", but
            // "a.jsonl.gz.gz" becomes "a.jsonl.gz", which reads as a document.
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return name;
}

}  // namespace

TextForm textFormOfName(std::string_view fileName) {
    static constexpr std::array<std::string_view, 4> kSuffixes = {".jsonl", ".ndjson", ".ldjson",
                                                                  ".jsonlines"};
    const std::string lower = lowerCase(fileName);
    // The view points into lower, which stays alive for the rest of the function.
    const std::string_view name = withoutCompressionSuffix(lower);
    for (const std::string_view suffix : kSuffixes) {
        if (name.ends_with(suffix)) {
            return TextForm::Records;
        }
    }
    return TextForm::Document;
}

}  // namespace tarvo
