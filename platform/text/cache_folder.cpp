/*
 * Picks an absolute base from $XDG_CACHE_HOME or else $HOME, makes base/tarvo and returns its
 * path, or empty on any failure.
 */
#include "platform/text/cache_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarvo {

std::string cacheFolder() {
    namespace fs = std::filesystem;
    fs::path base;
    // A relative $XDG_CACHE_HOME is not to be used.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = fs::path(home) / ".cache";
    } else {
        return {};
    }
    const fs::path folder = base / "tarvo";
    std::error_code error;
    fs::create_directories(folder, error);
    // The error_code overloads keep failures from throwing, and a non-directory at that path also
    // gives empty.
    return error || !fs::is_directory(folder, error) ? std::string() : folder.string();
}

}  // namespace tarvo
