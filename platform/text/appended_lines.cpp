/*
 * Reads the whole lines appended to a file after an offset, and tells which file a name stands for
 * by device, inode and size. readAppendedLines reads a first piece sized from the file's size
 * hint, kept between 4096 bytes and kMostBytes. While no LF has turned up and each read filled
 * what was asked, it reads as many bytes again, so the buffer doubles. It then decodes up to the
 * last LF, and decodes line by line only when the whole span fails.
 */
#include "platform/text/appended_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "platform/text/input_file.h"
#include "platform/text/text_decoder.h"

namespace tarvo {

FileIdentity fileIdentity(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        // A failed stat gives the default identity, with `exists` false and every number 0.
        return {};
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size), true};
}

namespace {

bool decodesAsUtf8(std::string_view bytes) {
    try {
        TextDecoder::utf8From(0).check(bytes);
        return true;
    } catch (const EEncodingError&) {
        return false;  // the caller reads what decodes
    }
}

}  // namespace

AppendedLines readAppendedLines(const std::string& fileName, std::uint64_t offset) {
    const InputFile file(fileName);
    std::vector<char> bytes;
    std::size_t lineEnd = 0;  // after the last LF read
    for (;;) {
        const std::size_t had = bytes.size();
        // What the file holds now, as far as a first look goes; more only to end a line.
        const std::size_t want = had != 0
                                     ? had
                                     : static_cast<std::size_t>(std::clamp<std::uint64_t>(
                                           file.sizeHint() > offset ? file.sizeHint() - offset : 0,
                                           4096, AppendedLines::kMostBytes));
        bytes.resize(had + want);
        const std::size_t got = file.readAt(bytes.data() + had, want, offset + had);
        bytes.resize(had + got);
        // Only the newly read bytes are searched, from the back, for the last LF. For "ab\ncd"
        // read with had 0, the LF is at index 2 and lineEnd becomes 3.
        const auto last = std::find(bytes.rbegin(), bytes.rend() - static_cast<long>(had), '\n');
        if (last != bytes.rend() - static_cast<long>(had)) {
            lineEnd = static_cast<std::size_t>(bytes.rend() - last);
        }
        // Stops once a line is whole, or when the file gave fewer bytes than asked, which is its
        // end; a file without an LF then yields bytes 0.
        if (lineEnd != 0 || got < want) {
            break;
        }
    }
    AppendedLines appended;
    appended.bytes = lineEnd;
    const std::string_view whole(bytes.data(), lineEnd);
    if (decodesAsUtf8(whole)) {
        TextDecoder::utf8From(0).decode(whole, appended.text);
        return appended;
    }
    for (std::size_t start = 0; start < whole.size();) {
        // `whole` ends at an LF, so find always succeeds here and `end` stays within it.
        const std::size_t end = whole.find('\n', start) + 1;
        const std::string_view line = whole.substr(start, end - start);
        if (decodesAsUtf8(line)) {
            TextDecoder::utf8From(0).decode(line, appended.text);
        } else {
            // Keeps the LF, so the line count matches the file.
            appended.text += u"\uFFFD\n";
        }
        start = end;
    }
    return appended;
}

}  // namespace tarvo
