/*
 * Test sink for the walk: walkText feeds a UTF-16 text through TJsonTextReader and walkTokens into
 * a WalkRecorder, which keeps what each step would show. Object and value steps become tree lines
 * and parent ids, value steps and objects with a path become listing lines, empty arrays are noted
 * apart and finish calls are counted. An Exception from the walk only sets failed, so the records
 * made before it stay available.
 */
#pragma once

#include <string>
#include <vector>

#include "convert/node_texts.h"
#include "convert/token_walk.h"
#include "platform/text/string_reader.h"

namespace tarvo::testing {

// Keeps ASCII units and turns each other unit into '?', so records compare as plain strings.
inline std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Records what a walk produced: the listing, and the tree as "depth icon caption" lines
// together with each node's parent id.
class WalkRecorder : public TreeSink {
public:
    void objectNode(const ObjectStep& step) override {
        // Object lines always carry icon 0; value lines carry the kind's icon.
        tree.push_back(std::to_string(step.depth) + " 0 " + narrow(step.caption));
        parents.push_back(step.parent);
        if (!step.path.empty()) {
            std::u16string line;
            appendSectionLine(line, step.path);
            listing.push_back(narrow(line));
        }
    }
    void valueNode(const ValueStep& step) override {
        std::u16string caption;
        appendValueCaption(caption, step.name, step.text, step.kind);
        tree.push_back(std::to_string(step.depth) + " " + std::to_string(kindIcon(step.kind)) +
                       " " + narrow(caption));
        parents.push_back(step.parent);
        std::u16string line;
        appendKeyLine(line, step.name, step.text, step.kind);
        listing.push_back(narrow(line));
    }
    void emptyArray(const EmptyArrayStep& step) override {
        emptyArrays.push_back(
            (step.parent == kNoParent ? std::string("-") : std::to_string(step.parent)) + " " +
            narrow(step.name) + " before " + std::to_string(step.before));
    }
    void finish() override { ++finished; }

    std::vector<std::string> listing;
    std::vector<std::string> tree;
    std::vector<NodeId> parents;
    // "parent name before next-node" per empty array; "-" for no parent.
    std::vector<std::string> emptyArrays;
    int finished = 0;
};

struct WalkResult {
    WalkRecorder recorder;
    bool failed = false;
};

inline WalkResult walkText(std::u16string text, const WalkLimits& limits = {}) {
    WalkResult result;
    TStringReader input(std::move(text));
    TJsonTextReader reader(input);
    try {
        walkTokens(reader, result.recorder, limits);
    } catch (const Exception&) {
        result.failed = true;
    }
    return result;
}

}  // namespace tarvo::testing
