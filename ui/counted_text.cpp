/*
 * Formats the count with the default locale's digit grouping; only exactly 1 takes `one`, so 0
 * takes `many`.
 */
#include "ui/counted_text.h"

#include <QLocale>

namespace tarvo {

QString countedText(std::uint64_t count, const QString& one, const QString& many) {
    return QLocale().toString(static_cast<qulonglong>(count)) + u' ' + (count == 1 ? one : many);
}

}  // namespace tarvo
