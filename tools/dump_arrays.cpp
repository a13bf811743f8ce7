/*
 * Parses a JSON block stream into a NodeStore through StoreSink, prints the result as an indented
 * tree of icon digits and captions, and returns a status with a message. Status is 0 for a clean
 * walk, 1 when the walk threw or failed lines were noted, and 2 for an encoding or decompression
 * error, which returns before anything is printed.
 */
#include "tools/dump_arrays.h"

#include <utility>

#include "convert/token_walk.h"
#include "convert/walk_end.h"
#include "model/array_tree.h"
#include "model/store_sink.h"
#include "platform/error_text.h"
#include "platform/text/stream_reader.h"
#include "tools/dump_printers.h"

namespace tarvo {
namespace {

void printTree(const NodeStore& store, ValueLook look, Utf8Writer& out) {
    ArrayTree tree(store);
    visitAll(
        tree, [&](ArrayTree::Handle node, ArrayTree::Handle, std::uint32_t, std::size_t depth) {
            const NodeStore::Id id = ArrayTree::nodeOf(node);
            const int icon = id != NodeStore::kNone && store.isValue(id) ? kindIcon(store.kind(id))
                                                                         : kIconObject;
            // Each node gets two spaces per depth level and then its icon as a single digit; nodes
            // with no store id are drawn as objects.
            out.write(' ', 2 * depth);
            out.write(static_cast<char>('0' + icon));
            out.write(' ');
            out.write(tree.caption(node, look));
            out.write('\n');
        });
}

}  // namespace

DumpEnd dumpArrayTree(BlockFeed feed, TextForm form, ValueLook look, Utf8Writer& out) {
    NodeStore store;
    StoreSink sink(store);
    DumpEnd end;
    try {
        TStreamReader text(std::move(feed));
        TJsonTextReader json(text, form);
        try {
            walkTokens(json, sink);
            end = {0, walkEndNotice(walkEndOf(json))};
        } catch (const EEncodingError&) {
            throw;
        } catch (const EDecompressError&) {
            throw;
        } catch (const Exception& e) {
            end = {1, e.what()};
        }
        noteFailedLines(end, json.Failures());
        // Failed lines raise a clean status to 1, and the partial tree is still printed.
        if (!end.failedLines.empty() && end.status == 0) {
            end.status = 1;
        }
    } catch (const EEncodingError& e) {
        return {2, encodingErrorText(e)};
    } catch (const EDecompressError& e) {
        return {2, e.what()};
    }
    printTree(store, look, out);
    out.flush();
    return end;
}

}  // namespace tarvo
