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

}  // namespace tarvo
