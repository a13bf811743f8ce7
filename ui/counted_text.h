#pragma once

#include <QString>
#include <cstdint>

namespace tarvo {

// "1 record", "12,345 records": a count in the user's locale with its noun.
QString countedText(std::uint64_t count, const QString& one, const QString& many);

}  // namespace tarvo
