/*
 * Builds the matcher a find uses, choosing one of two implementations from the options.
 */
#include "model/node_matcher.h"

#include "model/caption_search.h"
#include "model/pattern_matcher.h"

namespace tarvo {

std::unique_ptr<const NodeMatcher> makeNodeMatcher(std::u16string_view text,
                                                   const FindOptions& options) {
    // Any one of regex, match case or whole word sends the text to PatternMatcher.
    if (!options.regex && !options.matchCase && !options.wholeWord) {
        return std::make_unique<const CaptionSearch>(text, options.scope);
    }
    return std::make_unique<const PatternMatcher>(text, options);
}

}  // namespace tarvo
