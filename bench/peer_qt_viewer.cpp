// peer-qt-viewer: the yardstick for the window, a JSON tree viewer written the common Qt
// way. It reads the file, parses it with QJsonDocument::fromJson, builds a tree of items
// over the QJsonValue tree (one item per node, "key: value" captions), sets it as the
// model of a QTreeView and waits for the view's first paint. With --standard it builds a
// QStandardItemModel with one QStandardItem per node instead. Prints one line:
//   seconds  from the start of the file read to the first paint with the model set
//   model_s  from the start of the file read to the model being set
//   peak_mb  the process's peak resident memory
//   nodes    items built
//
// usage: peer-qt-viewer [--standard] FILE

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the VmHWM line of /proc/self/status, which Linux gives in kB; stod skips the leading
// spaces and stops at " kB", so "VmHWM:  204800 kB" gives 200.0. Returns 0 when no such line is
// found.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

QString scalarText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            // 'g' with FloatingPointShortest gives the shortest text that reads back as the same
            // double, so 42 prints as "42" and 0.1 as "0.1".
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Null:
            return QStringLiteral("null");
        // Objects, arrays and undefined values get no caption text.
        default:
            return {};
    }
}

// One node of the JSON tree, owning its children.
struct JsonItem {
    JsonItem* parent = nullptr;
    // Index among the parent's children, set before the push so it equals children.size() at that
    // moment; JsonModel::parent hands it to createIndex.
    int row = 0;
    QString key;
    QString text;  // a scalar's text, empty for objects and arrays
    std::vector<std::unique_ptr<JsonItem>> children;
};

void addChildren(JsonItem& item, const QJsonValue& value, std::size_t& count);

void addChild(JsonItem& parent, QString key, const QJsonValue& value, std::size_t& count) {
    auto child = std::make_unique<JsonItem>();
    // This pointer stays valid because every item lives in its own heap allocation; growing the
    // parent's vector moves only the unique_ptr.
    child->parent = &parent;
    child->row = static_cast<int>(parent.children.size());
    child->key = std::move(key);
    // Counts every node below the root, scalars and containers alike, the same count the
    // standard-item path keeps.
    ++count;
    if (value.isObject() || value.isArray()) {
        addChildren(*child, value, count);
    } else {
        child->text = scalarText(value);
    }
    parent.children.push_back(std::move(child));
}

void addChildren(JsonItem& item, const QJsonValue& value, std::size_t& count) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // Reserving the exact child count avoids reallocations; the recursion goes as deep as the
        // JSON nesting.
        item.children.reserve(static_cast<std::size_t>(object.size()));
        for (auto it = object.begin(); it != object.end(); ++it) {
            addChild(item, it.key(), it.value(), count);
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        item.children.reserve(static_cast<std::size_t>(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            addChild(item, QString::number(i), array.at(i), count);
        }
    }
}

// Single-column model over the JsonItem tree: each index carries its JsonItem as the internal
// pointer, and the invalid index stands for the root.
class JsonModel final : public QAbstractItemModel {
public:
    explicit JsonModel(std::unique_ptr<JsonItem> root) : root_(std::move(root)) {}

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const JsonItem* item = itemOf(parent);
        // Only column 0 exists; rows out of range yield an invalid index.
        if (column != 0 || row < 0 || row >= static_cast<int>(item->children.size())) {
            return {};
        }
        return createIndex(row, 0, item->children[static_cast<std::size_t>(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid()) {
            return {};
        }
        const JsonItem* parent = itemOf(child)->parent;
        // Top-level items have the root as parent, which the view sees as the invalid index.
        if (parent == root_.get()) {
            return {};
        }
        return createIndex(parent->row, 0, parent);
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.column() > 0 ? 0 : static_cast<int>(itemOf(parent)->children.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        const JsonItem* item = itemOf(index);
        // Containers with children show only the key; everything else shows "key: text", so an
        // empty object, empty array or empty string shows as "key: ".
        return item->text.isEmpty() && !item->children.empty()
                   ? item->key
                   : item->key + QStringLiteral(": ") + item->text;
    }

private:
    const JsonItem* itemOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<const JsonItem*>(index.internalPointer())
                               : root_.get();
    }

    std::unique_ptr<JsonItem> root_;
};

void addStandardItems(QStandardItem& parent, const QJsonValue& value, std::size_t& count);

void addStandardItem(QStandardItem& parent, const QString& key, const QJsonValue& value,
                     std::size_t& count) {
    // Counted before recursing, as addChild does, so both models report the same node total.
    ++count;
    if (value.isObject() || value.isArray()) {
        auto* item = new QStandardItem(key);
        addStandardItems(*item, value, count);
        // Appended after its subtree is filled; appendRow takes ownership of the item.
        parent.appendRow(item);
    } else {
        parent.appendRow(new QStandardItem(key + QStringLiteral(": ") + scalarText(value)));
    }
}

void addStandardItems(QStandardItem& parent, const QJsonValue& value, std::size_t& count) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            addStandardItem(parent, it.key(), it.value(), count);
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            addStandardItem(parent, QString::number(i), array.at(i), count);
        }
    }
}

// Quits `loop` after the first paint of the watched viewport.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QEventLoop& loop) : loop_(loop) {}

protected:
    // Returns false so the paint still happens. The quit is posted with a zero timer so the loop
    // ends after this paint has been handled, and seen_ keeps later paints from posting again.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop& loop_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // --standard counts only with exactly two arguments, as in "peer-qt-viewer --standard f.json";
    // otherwise exactly one argument, the file, is required.
    const bool standard = argc == 3 && QByteArray(argv[1]) == "--standard";
    if (argc != 2 && !standard) {
        std::fputs("usage: peer-qt-viewer [--standard] FILE\n", stderr);
        return 2;
    }
    QTreeView view;
    view.setHeaderHidden(true);
    view.setUniformRowHeights(true);
    view.resize(1000, 700);
    // The window is shown and left to run for 200 ms before the clock starts, so its first, empty
    // paint falls outside the timing.
    view.show();
    {
        QEventLoop idle;
        QTimer::singleShot(200, &idle, &QEventLoop::quit);
        idle.exec();
    }

    QElapsedTimer clock;
    clock.start();
    QFile file(QString::fromLocal8Bit(argv[argc - 1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "peer-qt-viewer: cannot open %s\n", argv[argc - 1]);
        return 2;
    }
    QJsonParseError error{};
    // The whole file is read into memory before parsing; a parse failure leaves the document null,
    // with the reason in error.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (document.isNull()) {
        std::fprintf(stderr, "peer-qt-viewer: %s\n", qPrintable(error.errorString()));
        return 1;
    }
    const QJsonValue top =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    std::size_t count = 0;
    std::unique_ptr<QAbstractItemModel> model;
    if (standard) {
        auto items = std::make_unique<QStandardItemModel>();
        addStandardItems(*items->invisibleRootItem(), top, count);
        model = std::move(items);
    } else {
        auto root = std::make_unique<JsonItem>();
        addChildren(*root, top, count);
        model = std::make_unique<JsonModel>(std::move(root));
    }
    QEventLoop loop;
    FirstPaint firstPaint(loop);
    // The filter is installed before the model is set, so the first paint after setModel cannot be
    // missed.
    view.viewport()->installEventFilter(&firstPaint);
    view.setModel(model.get());
    const double modelSeconds = clock.nsecsElapsed() / 1e9;
    // Schedules a repaint so a paint event arrives even when setting the model alone does not post
    // one.
    view.viewport()->update();
    loop.exec();
    std::printf("seconds=%.3f model_s=%.3f peak_mb=%.1f nodes=%zu\n", clock.nsecsElapsed() / 1e9,
                modelSeconds, peakMegabytes(), count);
    // The model, declared after the view, is destroyed first; detaching it here leaves the view
    // without a model during that destruction.
    view.setModel(nullptr);
    return 0;
}
