#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvo {

// A text kept on disk while it is needed, such as a compressed file's text once
// decompressed, so that it can be read again as a plain file is: written a block at a time,
// then opened through path() by as many readers as want it. The file has no name in its
// folder, so it goes when the spool goes and nothing is left behind, however the program
// ends.
class TextSpool {
public:
    // Room on the disk that keeping a text leaves free for everything else.
    static constexpr std::uint64_t kKeepFree = std::uint64_t{1} << 30;

    // An empty spool in `folder`; nullptr when none can be made there: the folder is
    // missing or cannot be written, or its file system has no unnamed files.
    static std::unique_ptr<TextSpool> make(const std::string& folder,
                                           std::uint64_t keepFree = kKeepFree);
    ~TextSpool();
    TextSpool(const TextSpool&) = delete;
    TextSpool& operator=(const TextSpool&) = delete;

    // Appends `bytes`. False when they would leave less than keepFree bytes free on the
    // disk, or cannot be written: the spool is then of no use and is to be dropped.
    bool append(std::string_view bytes);

    // A name that opens the file for reading, while the spool lasts.
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }

private:
    // How much is written before the room left on the disk is asked again.
    static constexpr std::uint64_t kAskRoomEvery = std::uint64_t{64} << 20;

    TextSpool(int descriptor, std::uint64_t keepFree);
    bool askRoom(std::size_t wanted);

    int descriptor_;
    std::uint64_t keepFree_;
    std::string path_;
    std::uint64_t size_ = 0;
    // What may still be written before asking for room again.
    std::uint64_t spare_ = 0;
};

}  // namespace tarvo
