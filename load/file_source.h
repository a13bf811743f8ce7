#pragma once

#include <string>

namespace tarvo {

// True for an existing regular file, or a link (through any chain of links) to one; false
// for a missing name, a folder or a dangling link.
bool FileExists(const std::string& name);

}  // namespace tarvo
