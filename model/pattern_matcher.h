#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>

#include "model/filtered_matcher.h"
#include "model/find_options.h"
#include "model/node_matcher.h"

namespace tarvo {

// Matches the searched texts against a compiled Perl-compatible pattern (PCRE2, compiled
// to machine code where the processor allows): a regular expression, or a plain text taken
// literally, with case respected or ignored (by Unicode's rules) and, for whole words, no
// letter, digit or "_" just before or after the match. A text's unpaired surrogates match
// nothing but never stop a search. Only the nodes that may hold the pattern's literal text
// (pattern_literal.h) are read (filtered_matcher.h), and `stop` is looked at between nodes
// only: a node's texts are matched whole.
class PatternMatcher final : public FilteredMatcher {
public:
    // Raises EFindPattern when `text`, taken as `options` say, does not compile.
    PatternMatcher(std::u16string_view text, const FindOptions& options);
    ~PatternMatcher() override;

    bool matches(const CaptionParts& texts, const std::atomic<bool>& stop) const override;
    bool matches(const NodeStore::Snapshot& nodes, Id id,
                 const std::atomic<bool>& stop) const override;

private:
    struct Code;
    bool matchesText(std::u16string_view text) const;

    std::unique_ptr<Code> code_;
    FindScope scope_;
};

}  // namespace tarvo
