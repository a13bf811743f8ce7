#pragma once

#include <string>

#include "platform/exception.h"

namespace tarvo {

// The text an error box shows for a failure's message: a full stop is appended when the
// message's last character comes after "." in code order (a letter, a digit, "?"), so
// "Cannot open file" gains one and "Done." or "(x)" do not. An empty message stays empty.
inline std::string errorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

// The text for a file that is not valid text: the decoder's message, and where the first
// byte that does not decode lies, so the place can be found with a byte editor.
inline std::string encodingErrorText(const EEncodingError& error) {
    std::string text = errorBoxText(error.what());
    if (const auto offset = error.ByteOffset()) {
        text += " The first invalid byte is at offset " + std::to_string(*offset) + ".";
    }
    return text;
}

}  // namespace tarvo
