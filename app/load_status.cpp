/*
 * Builds the status strip's texts about reading, loading, filtering, summarising and refusing
 * documents. Counts go through countedText or the locale's number format, and sizes go through
 * QLocale's SI data-size format. loadedStatus and loadedRecordsStatus share one tail of sizes and
 * time. That tail names the compression and the compressed size when there is one. The functions
 * keep no state, so each can be called in any order.
 */
#include "app/load_status.h"

#include <QLocale>
#include <algorithm>

#include "ui/counted_text.h"

namespace tarvo {

namespace {

QString nodeCount(std::size_t nodes) {
    return countedText(nodes, QStringLiteral("node"), QStringLiteral("nodes"));
}

// Precision 1 with DataSizeSIFormat gives one decimal place, in units that step by 1000.
QString dataSize(std::uint64_t bytes) {
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat);
}

}  // namespace

QString readingStatus(const ReadProgress& progress, bool standardInput) {
    // A size of 0 means the total is unknown. Standard input then reports how much it has kept so
    // far, and a file says only that it is being read.
    if (progress.size == 0) {
        return standardInput ? QStringLiteral("Reading standard input: ") + dataSize(progress.kept)
                             : QStringLiteral("Reading the file");
    }
    // Capping checked at size keeps the share at 100% or less. For example, 95 checked of 212
    // bytes gives 9500 / 212 = 44 after integer division.
    const auto percent = static_cast<int>(std::min<std::uint64_t>(progress.checked, progress.size) *
                                          100 / progress.size);
    return QStringLiteral("Reading the file: ") + QLocale().toString(percent) +
           QStringLiteral("% of ") + dataSize(progress.size);
}

QString filterStatus(std::size_t matches, std::size_t nodes) {
    // The verb agrees with the match count, not the node count: "1 of 5 nodes matches" but "2 of 5
    // nodes match".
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

QString fileChangedStatus(bool shrank) {
    return (shrank ? QStringLiteral("The file shrank") : QStringLiteral("The file was replaced")) +
           QStringLiteral(" since it was read: what is shown stays. Reload (F5) reads it again.");
}

QString stoppedStatus(std::size_t nodes) {
    return QStringLiteral("Stopped after ") + nodeCount(nodes);
}

namespace {

// ", 1.0 GB (212 MB gzip), 4.20 s"
QString sizeAndTime(std::size_t bytes, double seconds, Compression compression,
                    std::uint64_t compressedBytes) {
    const QLocale locale;
    QString sizes = dataSize(bytes);
    // Without compression only the decoded size appears. Otherwise the compressed size and the
    // format's name follow in brackets.
    if (compression != Compression::None) {
        const std::string_view format = compressionName(compression);
        sizes += QStringLiteral(" (") + dataSize(compressedBytes) + u' ' +
                 QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size())) + u')';
    }
    return QStringLiteral(", ") + sizes + QStringLiteral(", ") + locale.toString(seconds, 'f', 2) +
           QStringLiteral(" s");
}

}  // namespace

QString loadedStatus(std::size_t nodes, std::size_t bytes, double seconds, Compression compression,
                     std::uint64_t compressedBytes) {
    return nodeCount(nodes) + sizeAndTime(bytes, seconds, compression, compressedBytes);
}

QString loadedRecordsStatus(std::int64_t records, std::size_t bytes, double seconds,
                            Compression compression, std::uint64_t compressedBytes,
                            const QString& failures) {
    const QString count = countedText(static_cast<std::uint64_t>(records), QStringLiteral("record"),
                                      QStringLiteral("records"));
    const QString loaded = count + sizeAndTime(bytes, seconds, compression, compressedBytes);
    // An empty failures text ends the status after the time. Otherwise the failures follow after a
    // semicolon.
    return failures.isEmpty() ? loaded : loaded + QStringLiteral("; ") + failures;
}

namespace {

// Readable, Other and any value outside the enum reach the return below the switch.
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

QString summarisingStatus(double share) {
    // The share runs from 0 to 1 and is truncated, not rounded. So 0.999 shows 99%, and a share
    // above 1 is clamped to 100%.
    const int percent = std::clamp(static_cast<int>(share * 100), 0, 100);
    return QStringLiteral("Summarising records: ") + QLocale().toString(percent) + u'%';
}

}  // namespace tarvo
