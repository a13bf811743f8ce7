// Exporting records as CSV from the window: the file written for a node's records, for the
// records a node is one of, none for a node without records, and none when stopped.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Unit1.h"
#include "ui/node_text.h"

using namespace tarvo;

namespace {

// Loads a document into a fresh window, exports with RecordExport1->Export into a temporary
// folder, waits for Running() to end, then checks the written bytes, the status strip and the
// files left in the folder. nodeCaptioned turns a caption the tree shows into a node id, so each
// test names the node it exports from as a user sees it. Export returns false for a node with no
// records and writes nothing; a stopped export leaves neither its target nor any other file
// beginning with the target's name. kDocument's meta object holds no records.
constexpr char16_t kDocument[] =
    uR"({"meta":{"n":2},"features":[{"id":1,"p":{"name":"a, b"},"v":1.50},{"id":0x2,"tags":[]}]})";

// Returns a marker instead of bytes when the file cannot be opened, so a missing file fails the
// comparison with a readable value.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace

class RecordExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportsTheRecordsOfANode_data();
    void exportsTheRecordsOfANode();
    void aNodeWithoutRecordsExportsNothing();
    void stoppingWritesNothing();

private:
    NodeStore::Id nodeCaptioned(const QString& caption) const;
    void waitForTheEnd();

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordExportTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void RecordExportTest::cleanup() {
    form_.reset();
}

// Scans ids upward from 0 and returns the first node whose caption matches, or kNone when none
// does.
NodeStore::Id RecordExportTest::nodeCaptioned(const QString& caption) const {
    const NodeStore& store = form_->TreeView1->Model().store();
    for (NodeStore::Id id = 0; id < store.size(); ++id) {
        if (nodeCaption(store, id) == caption) {
            return id;
        }
    }
    return NodeStore::kNone;
}

void RecordExportTest::waitForTheEnd() {
    // Exports run in the background; this polls Running() for up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->RecordExport1->Running(), 60000);
}

void RecordExportTest::exportsTheRecordsOfANode_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("the node holding the records") << "JSON";
    QTest::newRow("one of the records") << "features[1]";
}

void RecordExportTest::exportsTheRecordsOfANode() {
    QFETCH(QString, caption);
    // The array's elements are children of the root, which holds meta first.
    form_->loadJson(
        uR"({"features":[{"id":1,"p":{"name":"a, b"},"v":1.50},{"id":0x2,"tags":[]}]})");
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    const QString target = dir_.filePath("out.csv");
    QVERIFY(form_->RecordExport1->Export(nodeCaptioned(caption), target));
    waitForTheEnd();
    // Columns are member names in first-seen order, with p flattened to p.name; values keep their
    // source text, so 1.50 and 0x2 stay as written. The name with a comma is quoted, a missing
    // field is empty, an empty array is written as [] and each line ends in CRLF.
    QCOMPARE(fileBytes(target), QByteArray("id,p.name,v,tags\r\n1,\"a, b\",1.50,\r\n0x2,,,[]\r\n"));
    QVERIFY(form_->StatusStrip1->FullText().startsWith("Exported 2 records"));
    // Only out.csv: no other file whose name starts with out is left behind.
    QCOMPARE(QDir(dir_.path()).entryList({"out*"}, QDir::Files), QStringList{"out.csv"});
}

void RecordExportTest::aNodeWithoutRecordsExportsNothing() {
    form_->loadJson(kDocument);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    // meta holds only a plain value, and Export refuses it before creating any file.
    QVERIFY(!form_->RecordExport1->Export(nodeCaptioned("meta"), dir_.filePath("none.csv")));
    QVERIFY(!QFile::exists(dir_.filePath("none.csv")));
    QCOMPARE(form_->StatusStrip1->FullText(),
             QString("The selected node holds no records to export"));
}

void RecordExportTest::stoppingWritesNothing() {
    // 300001 small objects, so Escape arrives while the export is still running.
    std::u16string text = u"[";
    for (int i = 0; i < 300000; ++i) {
        text += u"{\"a\":1,\"b\":\"x\"},";
    }
    text += u"{}]";
    form_->loadJson(text);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    const QString target = dir_.filePath("stopped.csv");
    // Id 0 is the first node in the store.
    QVERIFY(form_->RecordExport1->Export(0, target));
    QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    waitForTheEnd();
    QVERIFY(!QFile::exists(target));
    // Nor a temporary file beside it.
    QCOMPARE(QDir(dir_.path()).entryList({"stopped*"}, QDir::Files), QStringList{});
    QCOMPARE(form_->StatusStrip1->FullText(),
             QString("The export was stopped; nothing was written"));
}

QTEST_MAIN(RecordExportTest)
#include "tst_record_export.moc"
