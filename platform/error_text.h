#pragma once

#include <string>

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

}  // namespace tarvo
