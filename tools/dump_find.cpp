/*
 * Prints, grep-like, the listing line of each node the matcher accepts. dumpFind runs walkTokens
 * into a FindPrinter sink, and found_ decides status 0 or 1. The printer keeps a stack of open
 * objects by depth, so a value's full path can be rebuilt from its parent's path and from how much
 * of that path the value's name leaves out. Objects are matched on their caption or their own
 * name, and values through putSearchedValue. Read failures become status 2, while write failures
 * pass on to the caller.
 */
#include "tools/dump_find.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "convert/token_walk.h"
#include "convert/tree_sink.h"
#include "convert/value_name.h"
#include "convert/walk_end.h"
#include "model/searched_text.h"
#include "platform/error_text.h"
#include "platform/json/json_reader.h"
#include "platform/text/stream_reader.h"
#include "tools/dump_printers.h"

namespace tarvo {
namespace {

struct AppendTo {
    std::u16string& out;
    void operator()(std::u16string_view piece) const { out += piece; }
};

// The walk's steps matched as the window matches its nodes; the texts are decoded to
// UTF-16, as the window's matcher reads them.
class FindPrinter final : public TreeSink {
public:
    FindPrinter(const NodeMatcher& matcher, FindScope scope, Utf8Writer& out)
        : matcher_(matcher), scope_(scope), out_(out) {}

    void objectNode(const ObjectStep& step) override {
        // Trimming to the step's depth drops objects closed since the last object step. After the
        // trim, back() is this object's parent.
        open_.resize(step.depth);
        const bool isRoot = step.parent == kNoParent;
        // A non-root object's own path length is stored for its members, whose names leave that
        // much of their paths out. A root stores 0, so its members' paths are their bare names.
        const std::size_t parentCaptionLength = isRoot ? 0 : open_.back().captionLength;
        open_.push_back({std::u16string(step.path), isRoot ? 0 : step.path.size()});
        // Roots and, with Values scope, all objects print nothing. They are still pushed above so
        // that values below them find their parent.
        if (isRoot || scope_ == FindScope::Values) {
            return;
        }
        CaptionParts texts;
        // With Both scope the whole caption is matched. With Names scope only the object's own
        // name is matched, cut from its path after the parent's caption length.
        texts(scope_ == FindScope::Both ? step.caption : valueName(step.path, parentCaptionLength));
        if (matcher_.matches(texts, kGoOn)) {
            putSectionLine(PutTo{out_}, step.path);
            out_.write('\n');
            found_ = true;
        }
    }

    void valueNode(const ValueStep& step) override {
        CaptionParts texts;
        putSearchedValue(texts, step.name, step.text, step.kind, scope_);
        if (!matcher_.matches(texts, kGoOn)) {
            return;
        }
        path_.clear();
        if (step.parent == kNoParent) {
            path_ = step.name;
        } else {
            const OpenObject& parent = open_[step.depth - 1];
            putValuePath(AppendTo{path_}, step.name, std::u16string_view(parent.path),
                         parent.captionLength);
        }
        putKeyLine(PutTo{out_}, std::u16string_view(path_), step.text, step.kind);
        out_.write('\n');
        found_ = true;
    }

    void finish() override { out_.flush(); }

    bool found() const { return found_; }

private:
    // An object the walk is inside, by depth: its path, and how much of its members' paths
    // their names leave out (0 for a root).
    struct OpenObject {
        std::u16string path;
        std::size_t captionLength;
    };
    static inline const std::atomic<bool> kGoOn{false};

    const NodeMatcher& matcher_;
    FindScope scope_;
    Utf8Writer& out_;
    std::vector<OpenObject> open_;
    std::u16string path_;
    bool found_ = false;
};

}  // namespace

DumpEnd dumpFind(BlockFeed feed, TextForm form, const NodeMatcher& matcher, FindScope scope,
                 Utf8Writer& out) {
    FindPrinter printer(matcher, scope, out);
    try {
        TStreamReader text(std::move(feed));
        TJsonTextReader json(text, form);
        walkTokens(json, printer);
        // The status is 0 if any node matched, else 1. The message notes a walk that ended inside
        // open containers.
        DumpEnd end(printer.found() ? 0 : 1, walkEndNotice(walkEndOf(json)));
        noteFailedLines(end, json.Failures());
        return end;
    } catch (const EEncodingError& e) {
        return {2, encodingErrorText(e)};
    } catch (const EWriteError&) {
        throw;  // reported as every failed write is
    } catch (const Exception& e) {
        return {2, e.what()};
    }
}

}  // namespace tarvo
