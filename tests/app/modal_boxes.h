#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

// Modal boxes in tests: the test cannot answer a box from its own code, because the box's
// event loop runs inside the call that opened it, so a timer looks for it instead.

namespace tarvo::testing {

// Runs `act` on the widget of type T that `open` returns, as soon as there is one.
template <typename T>
void whenOpen(QWidget* (*open)(), std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, open, act] {
        if (auto* widget = qobject_cast<T*>(open())) {
            timer->deleteLater();
            timer->stop();
            act(widget);
        }
    });
    timer->start();
}

// Runs `act` on the modal widget of type T as soon as one is open.
template <typename T>
void whenModal(std::function<void(T*)> act) {
    whenOpen<T>(&QApplication::activeModalWidget, std::move(act));
}

// Runs `act` on the popup of type T (a context menu) as soon as one is open.
template <typename T>
void whenPopup(std::function<void(T*)> act) {
    whenOpen<T>(&QApplication::activePopupWidget, std::move(act));
}

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

inline void closeNextBox(BoxSeen& seen) {
    whenModal<QMessageBox>([&seen](QMessageBox* box) {
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->accept();
    });
}

// Closes every message box that opens while it exists, noting the last one's text.
class BoxWatch final {
public:
    BoxWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = true;
                text = box->text();
                box->accept();
            }
        });
        timer_.start(5);
    }

    bool shown = false;
    QString text;

private:
    QTimer timer_;
};

}  // namespace tarvo::testing
