// Starts Tarvo's window through the same start-up code as tarvo, loads a long document and
// closes the window as soon as its first nodes show. Prints "closed mid-walk" when the
// walk was still running at the close, so the test knows which moment it reached.
#include <QApplication>
#include <cstdio>

#include "app/Unit1.h"
#include "app/start.h"
#include "tests/support/test_documents.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    using namespace tarvo;
    return runMainWindow([] {
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        TForm1* window = form.get();
        QObject::connect(
            window->TreeView1->model(), &QAbstractItemModel::rowsInserted, window,
            [window] {
                if (window->Walking()) {
                    std::puts("closed mid-walk");
                    std::fflush(stdout);
                }
                window->close();
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        QMetaObject::invokeMethod(
            window, [window] { window->loadJson(testing::arrayOf(300000, testing::kWideRecord)); },
            Qt::QueuedConnection);
        return form;
    });
}
