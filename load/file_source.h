#pragma once

#include <string>

namespace tarvo {

// True for an existing regular file, or a link (through any chain of links) to one; false
// for a missing name, a folder or a dangling link.
bool FileExists(const std::string& name);

// What a name is, links followed, as far as reading a document from it goes.
enum class FileKind {
    Readable,  // a regular file, or a name that does not exist (opening it says so)
    Folder,
    NamedPipe,
    Device,
    Socket,
    Other,
};

// Opening a named pipe could wait for a writer for ever, so the kind is asked before any
// opening.
FileKind fileKind(const std::string& name);

}  // namespace tarvo
