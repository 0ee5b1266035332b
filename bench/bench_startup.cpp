// Start-up time: from process start until the whole window, every child included, has been
// painted and put on screen, for the program's own window (data file already there, credential
// store unlocked) and for a bare Qt window of the same size. Prints both medians and their
// ratio, and the time of the bare window showing a few of the program's texts in its fonts
// (what the fonts alone cost). Needs a display (e.g. Xvfb) and a running Secret Service:
// bench/run_startup.sh sets both up.
//
//   bench_startup            runs both kinds N times as child processes and prints the figures
//   bench_startup --child    (internal) one start of the program's window in the working dir
//   bench_startup --store-key (internal) puts a key into the credential store

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/production_services.h"
#include "assistant/gemini_transport.h"
#include "store/catalogue.h"
#include "store/credential_store.h"
#include "on_screen.h"

namespace {

// The same steps as the program's entry.
int child(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString db = QString::fromLatin1(store::kDataFileName);
    store::init_db(db);
    ProductionServices services;
    KarvelV7_5 w(services.services(db));
    ShownWatcher watcher;
    w.installEventFilter(&watcher);
    w.show();
    return app.exec();
}

double time_start(const QString& program, const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000)) return -1;
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(20000)) return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(10000);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == "--child") return child(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--store-key") {
        // Puts a key into the credential store, so that every start reads one.
        QCoreApplication app(argc, argv);
        return KeychainCredentialStore().write(QStringLiteral("bench-api-key")) ? 0 : 1;
    }

    QCoreApplication app(argc, argv);
    const int runs = 15;
    QTemporaryDir dir;
    store::init_db(dir.filePath(QString::fromLatin1(store::kDataFileName)));
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");

    if (QProcess::execute(self, {"--store-key"}) != 0) std::printf("(no key could be stored)\n");

    // One warm-up of each, so that both read their libraries and fonts from the page cache.
    time_start(self, {"--child"}, dir.path());
    time_start(bare, {}, dir.path());

    time_start(bare, {"--texts"}, dir.path());

    std::vector<double> ours, reference, texts;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(time_start(self, {"--child"}, dir.path()));
        reference.push_back(time_start(bare, {}, dir.path()));
        texts.push_back(time_start(bare, {"--texts"}, dir.path()));
    }
    const double a = median(ours), b = median(reference), c = median(texts);
    std::printf("start-up until the whole window is painted and on screen, median of %d runs\n", runs);
    std::printf("  program window:             %8.1f ms\n", a);
    std::printf("  bare Qt window:             %8.1f ms\n", b);
    std::printf("  ratio:                      %8.2f\n", b > 0 ? a / b : 0.0);
    std::printf("  bare window, program texts: %8.1f ms (ratio %.2f)\n", c, b > 0 ? c / b : 0.0);
    return 0;
}
