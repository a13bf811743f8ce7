#pragma once

#include <string>

namespace tarvo {

// True for an existing regular file, or a link (through any chain of links) to one; false
// for a missing name, a folder or a dangling link.
bool FileExists(const std::string& name);

// What an existing name is when no document can be read from it (links followed): "a
// folder", "a named pipe", "a device", "a socket" or "not a regular file". Empty for a
// regular file and for a name that does not exist. Opening a named pipe could wait for a
// writer for ever, so the kind is asked before any opening.
std::string notAFileKind(const std::string& name);

}  // namespace tarvo
