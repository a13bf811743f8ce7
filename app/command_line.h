#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

// What the program's arguments ask for.
struct CommandLine {
    // Set when the program ends at once (help, version, a wrong argument), with what it
    // prints on standard output and on standard error.
    std::optional<int> exitCode;
    QString out;
    QString err;
    // The document to open once the window is shown; empty when none is given.
    QString fileName;
};

// Reads the arguments (the program's name first) before the application object exists,
// so that help, the version and a wrong argument are answered without a display. The
// toolkit's own options are accepted here and left for the application object to take.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace tarvo
