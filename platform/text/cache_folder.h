#pragma once

#include <string>

namespace tarvo {

// The folder for what the program keeps on disk for a while: "tarvo" in $XDG_CACHE_HOME
// when that is an absolute path, else in ~/.cache. Made when missing. Empty when no home is
// known or the folder cannot be made.
std::string cacheFolder();

}  // namespace tarvo
