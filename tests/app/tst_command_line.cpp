// The program's arguments, read before any application object exists: help, the version,
// wrong arguments, the toolkit's own options and the file to open.
#include <QTest>

#include "app/command_line.h"

using namespace tarvo;

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void CommandLineTest::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");  // -1: the window starts
    QTest::addColumn<QString>("out");   // what standard output begins with
    QTest::addColumn<QString>("err");   // what standard error begins with
    QTest::addColumn<QString>("fileName");
    // Help and each error end with the usage text; rows compare only the start of each stream, so
    // the text after the usage line may change.
    const QString usage = QStringLiteral("Usage: tarvo [options] [FILE]\n");
    QTest::newRow("nothing") << QStringList{} << -1 << ""
                             << ""
                             << "";
    QTest::newRow("a file") << QStringList{"doc.json"} << -1 << ""
                            << ""
                            << "doc.json";
    // "--" ends the options, so the "-v" after it is the file name and no version is printed.
    QTest::newRow("a file named like an option") << QStringList{"--", "-v"} << -1 << ""
                                                 << ""
                                                 << "-v";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << ""
                            << "";
    // Help wins over a file given before it, and the window does not start.
    QTest::newRow("-h with a file") << QStringList{"doc.json", "-h"} << 0 << usage << ""
                                    << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "tarvo 0.0.1\n"
                               << ""
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << "tarvo 0.0.1\n"
                        << ""
                        << "";
    QTest::newRow("unknown option") << QStringList{"--bogus", "doc.json"} << 2 << ""
                                    << "tarvo: Unknown option 'bogus'.\n" + usage << "";
    // An unknown option is an error even beside --version: exit code 2, the usage on standard
    // error and nothing on standard output.
    QTest::newRow("unknown option beside --version")
        << QStringList{"--version", "-x"} << 2 << ""
        << "tarvo: Unknown option 'x'.\n" + usage << "";
    QTest::newRow("two files") << QStringList{"a.json", "b.json"} << 2 << ""
                               << "tarvo: Only one FILE can be opened.\n" + usage << "";
    // The toolkit's own options are skipped with their values: "offscreen" after -platform,
    // "100x100+0+0" after -qwindowgeometry, the value inside "-style=fusion" and none for
    // -reverse, so "doc.json" is the one file.
    QTest::newRow("toolkit options and their values")
        << QStringList{"-platform",        "offscreen",   "-style=fusion", "-reverse",
                       "-qwindowgeometry", "100x100+0+0", "doc.json"}
        << -1 << ""
        << ""
        << "doc.json";
    QTest::newRow("toolkit option without its value") << QStringList{"-platform"} << 2 << ""
                                                      << "tarvo: Missing value after '-platform'.\n"
                                                      << "";
}

void CommandLineTest::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, fileName);
    // The program name goes first, as the first argument a process receives, so the parser sees
    // the same list main would.
    const CommandLine line = parseCommandLine(QStringList{"tarvo"} + arguments);
    // An absent exit code reads as -1, which matches the rows where the window starts.
    QCOMPARE(line.exitCode.value_or(-1), exitCode);
    // An empty expectation demands empty output; otherwise only the prefix must match, and a
    // failure prints what was actually written.
    QVERIFY2(out.isEmpty() ? line.out.isEmpty() : line.out.startsWith(out), qPrintable(line.out));
    QVERIFY2(err.isEmpty() ? line.err.isEmpty() : line.err.startsWith(err), qPrintable(line.err));
    QCOMPARE(line.fileName, fileName);
}

// No application object is created, so the parsing is checked as it runs before one exists.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
