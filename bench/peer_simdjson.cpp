// peer-simdjson: parses a JSON file with simdjson's On-Demand API and writes "path = value"
// for every scalar, the job tarvo-dump does; the yardstick of the side-by-side comparison.

#include <fcntl.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "bench/peer_output.h"

namespace {

using tarvo::bench::PeerOutput;
using tarvo::bench::PeerPath;
namespace ondemand = simdjson::ondemand;

void walk(ondemand::value value, PeerPath& path, PeerOutput& out) {
    switch (value.type()) {
        case ondemand::json_type::object:
            path.open(false);
            for (ondemand::field member : value.get_object()) {
                path.key(member.unescaped_key());
                walk(member.value(), path, out);
            }
            path.close();
            break;
        case ondemand::json_type::array:
            path.open(true);
            for (ondemand::value item : value.get_array()) {
                path.value();
                walk(item, path, out);
            }
            path.close();
            break;
        case ondemand::json_type::number:
            switch (value.get_number_type()) {
                case ondemand::number_type::signed_integer:
                    out.integer(path.text(), value.get_int64());
                    break;
                case ondemand::number_type::unsigned_integer:
                    out.unsignedInteger(path.text(), value.get_uint64());
                    break;
                default:
                    out.real(path.text(), value.get_double());
                    break;
            }
            break;
        case ondemand::json_type::string:
            out.line(path.text(), value.get_string());
            break;
        case ondemand::json_type::boolean:
            out.line(path.text(), value.get_bool() ? "true" : "false");
            break;
        case ondemand::json_type::null:
            out.line(path.text(), "null");
            break;
    }
}

// The file mapped read-only with simdjson's padding after it, so the parser reads the page
// cache directly: copying the file first would cost a page fault per 4 KB of fresh memory,
// which on a virtual machine can take longer than the parse itself.
class MappedFile {
public:
    explicit MappedFile(const char* name) {
        const int descriptor = ::open(name, O_RDONLY);
        struct stat status {};
        if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || status.st_size == 0) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
            return;
        }
        size_ = static_cast<std::size_t>(status.st_size);
        // Reserve room for the padding, then map the file over the start of the reservation:
        // the padding reads as zeros.
        void* base = ::mmap(nullptr, size_ + simdjson::SIMDJSON_PADDING, PROT_READ,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED &&
            ::mmap(base, size_, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, descriptor, 0) !=
                MAP_FAILED) {
            data_ = static_cast<const char*>(base);
        } else if (base != MAP_FAILED) {
            ::munmap(base, size_ + simdjson::SIMDJSON_PADDING);
        }
        ::close(descriptor);
    }
    ~MappedFile() {
        if (data_ != nullptr) {
            ::munmap(const_cast<char*>(data_), size_ + simdjson::SIMDJSON_PADDING);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != nullptr; }
    simdjson::padded_string_view view() const {
        return simdjson::padded_string_view(data_, size_, size_ + simdjson::SIMDJSON_PADDING);
    }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: peer-simdjson FILE\n", stderr);
        return 2;
    }
    const MappedFile file(argv[1]);
    simdjson::padded_string copy;
    simdjson::padded_string_view text;
    if (file.mapped()) {
        text = file.view();
    } else if (const auto error = simdjson::padded_string::load(argv[1]).get(copy)) {
        std::fprintf(stderr, "peer-simdjson: %s\n", simdjson::error_message(error));
        return 2;
    } else {
        text = copy;
    }
    PeerOutput out;
    try {
        ondemand::parser parser;
        ondemand::document document = parser.iterate(text);
        PeerPath path;
        walk(document.get_value(), path, out);
    } catch (const simdjson::simdjson_error& e) {
        out.flush();
        std::fprintf(stderr, "peer-simdjson: %s\n", e.what());
        return 1;
    }
    return 0;
}
