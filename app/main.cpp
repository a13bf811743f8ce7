#include <QApplication>
#include <QIcon>

#include "app/Unit1.h"
#include "app/start.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/tarvo.svg")));
    using namespace tarvo;
    return runMainWindow([] {
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        return form;
    });
}
