#pragma once
// The end of a measured start: once the watched window has been painted for the first time,
// every child included, and put on screen, prints "shown" and ends the program.

#include <QApplication>
#include <QEvent>
#include <cstdio>

class ShownWatcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            // Queued: the window's own paint event comes before its children's and before the
            // frame is put on screen; this runs after both.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("shown\n");
                    std::fflush(stdout);
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool done_ = false;
};
