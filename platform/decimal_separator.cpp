/*
 * Finds the decimal separator of the user's numeric locale as one UTF-16 unit. Each call rescans
 * the environment for the effective locale name and compares it with the name cached for the
 * calling thread. Only a new name opens that locale with newlocale, reads its radix character and
 * converts the first UTF-8 character of it. Every failure on the way gives ".".
 */
#include "platform/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace tarvo {

namespace {

// The first non-empty of LC_ALL, LC_NUMERIC and LANG, found in one pass over the
// environment rather than three lookups, since every float text with a fraction asks.
std::string_view effectiveLocaleName() {
    std::string_view lcNumeric;
    std::string_view lang;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* variable = *entry;
        if (variable[0] != 'L') {
            continue;
        }
        const std::string_view text(variable);
        // An LC_ALL with a value ends the scan at once, and an empty one counts as unset.
        // LC_NUMERIC and LANG are only noted, since LC_ALL may still follow.
        if (text.starts_with("LC_ALL=")) {
            if (text.size() > 7) {
                return text.substr(7);
            }
        } else if (text.starts_with("LC_NUMERIC=")) {
            lcNumeric = text.substr(11);
        } else if (text.starts_with("LANG=")) {
            lang = text.substr(5);
        }
    }
    if (!lcNumeric.empty()) {
        return lcNumeric;
    }
    return lang.empty() ? "C" : lang;
}

// The first character of a UTF-8 text as one UTF-16 unit; "." when it is empty, invalid or
// needs a surrogate pair.
char16_t firstCharacter(std::string_view utf8) {
    if (utf8.empty()) {
        return u'.';
    }
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t length = 0;
    char32_t code = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF0 on start four-byte
    // characters, which need a surrogate pair. For example, bytes D9 AB give 0x66B.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else {
        return u'.';
    }
    if (utf8.size() < length) {
        return u'.';
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) != 0x80) {
            return u'.';
        }
        code = (code << 6) | (byte & 0x3F);
    }
    // Rejects overlong three-byte forms and encoded surrogates, which are not characters.
    if (code < 0x80 || (length == 3 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF)) {
        return u'.';
    }
    return static_cast<char16_t>(code);
}

char16_t lookUpSeparator(const std::string& localeName) {
    const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), locale_t{});
    if (locale == locale_t{}) {
        return u'.';
    }
    // The radix text belongs to the locale, so it is read before freelocale.
    const char16_t separator = firstCharacter(nl_langinfo_l(RADIXCHAR, locale));
    freelocale(locale);
    return separator;
}

}  // namespace

char16_t decimalSeparator() {
    struct Cache {
        bool filled = false;
        std::string localeName;
        char16_t separator = u'.';
    };
    // thread_local, so each thread keeps its own cache and needs no lock.
    thread_local Cache cache;
    const std::string_view name = effectiveLocaleName();
    if (!cache.filled || name != cache.localeName) {
        // Copied because the view points into the environment, which may change before the next
        // call; c_str also needs the terminating NUL.
        cache.localeName.assign(name);
        cache.separator = lookUpSeparator(cache.localeName);
        cache.filled = true;
    }
    return cache.separator;
}

}  // namespace tarvo
