#include "app/load_status.h"

#include <QLocale>

namespace tarvo {

namespace {

QString nodeCount(std::size_t nodes) {
    return QLocale().toString(static_cast<qulonglong>(nodes)) +
           (nodes == 1 ? QStringLiteral(" node") : QStringLiteral(" nodes"));
}

}  // namespace

QString filterStatus(std::size_t matches, std::size_t nodes) {
    return QLocale().toString(static_cast<qulonglong>(matches)) + QStringLiteral(" of ") +
           nodeCount(nodes) +
           (matches == 1 ? QStringLiteral(" matches") : QStringLiteral(" match"));
}

QString filteringStatus(std::size_t matches, std::size_t nodes) {
    return QStringLiteral("Filtering: ") + filterStatus(matches, nodes);
}

QString filterStoppedStatus(std::size_t matches, std::size_t nodes) {
    return QStringLiteral("Filter stopped: ") + filterStatus(matches, nodes);
}

QString loadingStatus(std::size_t nodes) {
    return QStringLiteral("Loading: ") + nodeCount(nodes);
}

QString nothingFromInputStatus() {
    return QStringLiteral("Nothing loaded from standard input.");
}

QString stoppedStatus(std::size_t nodes) {
    return QStringLiteral("Stopped after ") + nodeCount(nodes);
}

QString loadedStatus(std::size_t nodes, std::size_t bytes, double seconds, Compression compression,
                     std::uint64_t compressedBytes) {
    const QLocale locale;
    const auto size = [&locale](std::uint64_t count) {
        return locale.formattedDataSize(static_cast<qint64>(count), 1, QLocale::DataSizeSIFormat);
    };
    QString sizes = size(bytes);
    if (compression != Compression::None) {
        const std::string_view format = compressionName(compression);
        sizes += QStringLiteral(" (") + size(compressedBytes) + u' ' +
                 QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size())) + u')';
    }
    return nodeCount(nodes) + QStringLiteral(", ") + sizes + QStringLiteral(", ") +
           locale.toString(seconds, 'f', 2) + QStringLiteral(" s");
}

namespace {

QString kindText(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return QStringLiteral("a folder");
        case FileKind::NamedPipe:
            return QStringLiteral("a named pipe");
        case FileKind::Device:
            return QStringLiteral("a device");
        case FileKind::Socket:
            return QStringLiteral("a socket");
        case FileKind::Readable:
        case FileKind::Other:
            break;
    }
    return QStringLiteral("not a regular file");
}

}  // namespace

QString notLoadedStatus(const QString& fileName, FileKind kind) {
    return QStringLiteral("Nothing loaded: \"") + fileName + QStringLiteral("\" is ") +
           kindText(kind) + u'.';
}

}  // namespace tarvo
