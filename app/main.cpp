/*
 * Starts the program by answering help, version and wrong arguments before any display is needed.
 * It then builds the application object under a DisplayGuard and names it for QSettings. Finally
 * it makes the window, restores its settings and opens the file from the command line.
 */
#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/Unit1.h"
#include "app/command_line.h"
#include "app/display_guard.h"
#include "app/error_box.h"
#include "app/start.h"
#include "app/window_settings.h"

int main(int argc, char* argv[]) {
    using namespace tarvo;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine line = parseCommandLine(arguments);
    if (line.exitCode) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return *line.exitCode;
    }

    std::optional<DisplayGuard> guard(std::in_place);
    QApplication application(argc, argv);
    // Dropping the guard right after construction passes on the messages it held. It also puts the
    // previous message handler back.
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    // These names decide where the QSettings below reads and writes.
    QApplication::setOrganizationName(QStringLiteral("tarvo"));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/tarvo.svg")));
    QSettings settings;
    return runMainWindow([&] {
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        TForm1* window = form.get();
        restoreWindowSettings(*window, settings);
        // Settings are saved on aboutToQuit, while the window still exists.
        QObject::connect(&application, &QCoreApplication::aboutToQuit, window,
                         [window, &settings] { saveWindowSettings(*window, settings); });
        if (!line.fileName.isEmpty()) {
            // Opened once the window is shown, as the open button would.
            QTimer::singleShot(0, window, [window, fileName = line.fileName] {
                runHandler(window, [&] { window->openNamedFile(fileName); });
            });
        }
        return form;
    });
}
