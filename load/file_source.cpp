/*
 * Reports, without opening anything, what a name refers to, from its filesystem status with links
 * followed. A failing status is caught in an error code rather than raised, so both functions
 * always return.
 */
#include "load/file_source.h"

#include <filesystem>
#include <system_error>

namespace tarvo {

bool FileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

FileKind fileKind(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(fs::path(name), error).type()) {
        case fs::file_type::regular:
        // A missing name, or one whose status could not be read (type none), counts as Readable,
        // so the later open raises the error itself.
        case fs::file_type::not_found:
        case fs::file_type::none:
            return FileKind::Readable;
        case fs::file_type::directory:
            return FileKind::Folder;
        case fs::file_type::fifo:
            return FileKind::NamedPipe;
        case fs::file_type::block:
        case fs::file_type::character:
            return FileKind::Device;
        case fs::file_type::socket:
            return FileKind::Socket;
        default:
            return FileKind::Other;
    }
}

}  // namespace tarvo
