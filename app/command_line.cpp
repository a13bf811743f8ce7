#include "app/command_line.h"

#include <QCommandLineParser>

namespace tarvo {

namespace {

// The toolkit's own options, which the application object takes from the arguments after
// this parser has read them; the parser only has to step over them and their values.
void addToolkitOptions(QCommandLineParser& parser) {
    const char* const withValue[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display",    "geometry",
        "style",       "stylesheet",         "qmljsdebugger", "fontengine", "dialogs"};
    const char* const flags[] = {"reverse", "widgetcount"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // The toolkit's options are words after a single dash, as in "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("View a JSON document as a tree and as a flat listing."));
    // Not addHelpOption: its --help-all lists the toolkit's options, which needs the
    // application object.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The document to open at start; - reads standard input."),
        QStringLiteral("[FILE]"));
    addToolkitOptions(parser);

    // No application object exists yet to lend the help its program name.
    const QString helpText =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tarvo"));
    CommandLine line;
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help)) {
        line.exitCode = 0;
        line.out = helpText;
    } else if (parsed && parser.isSet(version)) {
        line.exitCode = 0;
        line.out = QStringLiteral("tarvo " TARVO_VERSION "\n");
    } else if (!parsed || parser.positionalArguments().size() > 1) {
        line.exitCode = 2;
        const QString error =
            parsed ? QStringLiteral("Only one FILE can be opened.") : parser.errorText();
        line.err = QStringLiteral("tarvo: ") + error + u'\n' + helpText;
    } else {
        line.fileName = parser.positionalArguments().value(0);
    }
    return line;
}

}  // namespace tarvo
