#include "load/file_source.h"

#include <filesystem>
#include <system_error>

namespace tarvo {

bool FileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

std::string notAFileKind(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(fs::path(name), error).type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
            return {};
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a named pipe";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

}  // namespace tarvo
