#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/json/json_reader.h"
#include "platform/text/text_reader.h"

namespace tarvo {

// A file's reader pair, made on the walk's worker: the whole file is read and checked
// first, so a file that cannot be opened or decoded changes nothing shown or kept, and
// the walk then reads it again a block at a time instead of holding its decoded text.
class FileLoad {
public:
    explicit FileLoad(std::string fileName) : fileName_(std::move(fileName)) {}

    // On the worker: the JSON reader over the file, or null when its text is empty or holds
    // only line breaks. Raises EFOpenError or EEncodingError as readFileText does, and
    // EHandOffStopped once `stopping` is set.
    TJsonReader* open(const std::atomic<bool>& stopping);
    const std::string& fileName() const { return fileName_; }

    // The pair open() made, for its owner to keep once the walk has opened; the JSON reader
    // must go before the text reader.
    std::unique_ptr<TTextReader> textReader;
    std::unique_ptr<TJsonTextReader> jsonReader;

private:
    std::string fileName_;
};

}  // namespace tarvo
