/*
 * Escapes the characters that would break a log line, scanning UTF-8 bytewise. C1 controls are the
 * two-byte sequences C2 80 to C2 9F, and U+2028 and U+2029 are E2 80 A8 and A9. These sequences
 * are replaced whole. All other bytes, invalid ones included, are copied.
 */
#include "tools/one_line.h"

#include <cstdio>

namespace tarvo {

namespace {

void appendEscape(std::string& out, unsigned code) {
    if (code == '\r') {
        out += "\\r";
    } else if (code == '\n') {
        out += "\\n";
    } else {
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        out += escape;
    }
}

}  // namespace

std::string oneLine(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        const auto next = [&](std::size_t ahead) {
            // Past the end this gives 0, which fails every continuation-byte test, so a cut-off
            // sequence at the end is copied as is.
            return i + ahead < message.size() ? static_cast<unsigned char>(message[i + ahead]) : 0;
        };
        if (byte < 0x20 || byte == 0x7F) {
            appendEscape(out, byte);
        } else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            appendEscape(out, next(1));
            ++i;
        } else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            // E2 80 A9 gives 0x2028 + (0xA9 - 0xA8) = 0x2029.
            appendEscape(out, 0x2028u + (next(2) - 0xA8u));
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace tarvo
