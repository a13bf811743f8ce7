#include "app/load_status.h"

#include <QLocale>

namespace tarvo {

namespace {

QString nodeCount(std::size_t nodes) {
    return QLocale().toString(static_cast<qulonglong>(nodes)) +
           (nodes == 1 ? QStringLiteral(" node") : QStringLiteral(" nodes"));
}

}  // namespace

QString loadingStatus(std::size_t nodes) {
    return QStringLiteral("Loading: ") + nodeCount(nodes);
}

QString loadedStatus(std::size_t nodes, std::size_t bytes, double seconds) {
    const QLocale locale;
    return nodeCount(nodes) + QStringLiteral(", ") +
           locale.formattedDataSize(static_cast<qint64>(bytes), 1,
                                    QLocale::DataSizeTraditionalFormat) +
           QStringLiteral(", ") + locale.toString(seconds, 'f', 2) + QStringLiteral(" s");
}

QString notLoadedStatus(const QString& fileName, const std::string& kind) {
    return QStringLiteral("Nothing loaded: \"") + fileName + QStringLiteral("\" is ") +
           QString::fromStdString(kind) + u'.';
}

// One pass without branches, which the compiler can turn into vector code. It still reads
// the whole text (about 100 ms for 100 million characters here), so it is kept for pastes;
// a file's size comes from the file.
std::size_t utf8Size(std::u16string_view text) {
    std::size_t bytes = 0;
    for (const char16_t unit : text) {
        const bool surrogate = (unit & 0xF800u) == 0xD800u;
        bytes += 1u + (unit >= 0x80u) + ((unit >= 0x800u) & !surrogate);
    }
    return bytes;
}

}  // namespace tarvo
