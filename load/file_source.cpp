#include "load/file_source.h"

#include <filesystem>
#include <system_error>

namespace tarvo {

bool FileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(name), error);
}

}  // namespace tarvo
