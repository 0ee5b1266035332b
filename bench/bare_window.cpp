// The reference for start-up time: a bare Qt window of the program's size, nothing else.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    bool event(QEvent* e) override {
        const bool r = QWidget::event(e);
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            std::printf("shown\n");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
        return r;
    }
    bool done_ = false;
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Window w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(1150, 850);
    w.show();
    return app.exec();
}
