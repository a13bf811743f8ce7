// peer-simdjson: parses a JSON file with simdjson's DOM and writes "path = value" for every
// scalar, the job tarvo-dump does; the yardstick of the side-by-side comparison.

#include <simdjson.h>

#include <cstdio>
#include <string_view>

#include "bench/peer_output.h"

namespace {

using tarvo::bench::PeerOutput;
using tarvo::bench::PeerPath;
namespace dom = simdjson::dom;

void walk(dom::element element, PeerPath& path, PeerOutput& out) {
    switch (element.type()) {
        case dom::element_type::OBJECT:
            path.open(false);
            for (const dom::key_value_pair member : dom::object(element)) {
                path.key(member.key);
                walk(member.value, path, out);
            }
            path.close();
            break;
        case dom::element_type::ARRAY:
            path.open(true);
            for (const dom::element item : dom::array(element)) {
                path.value();
                walk(item, path, out);
            }
            path.close();
            break;
        case dom::element_type::INT64:
            out.integer(path.text(), std::int64_t(element));
            break;
        case dom::element_type::UINT64:
            out.unsignedInteger(path.text(), std::uint64_t(element));
            break;
        case dom::element_type::DOUBLE:
            out.real(path.text(), double(element));
            break;
        case dom::element_type::STRING:
            out.line(path.text(), std::string_view(element));
            break;
        case dom::element_type::BOOL:
            out.line(path.text(), bool(element) ? "true" : "false");
            break;
        case dom::element_type::NULL_VALUE:
            out.line(path.text(), "null");
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: peer-simdjson FILE\n", stderr);
        return 2;
    }
    dom::parser parser;
    dom::element document;
    if (const auto error = parser.load(argv[1]).get(document)) {
        std::fprintf(stderr, "peer-simdjson: %s\n", simdjson::error_message(error));
        return 1;
    }
    PeerOutput out;
    PeerPath path;
    walk(document, path, out);
    return 0;
}
