// Entry: create or open the data file, then show the window until it is closed.

#include <QApplication>
#include <cstdio>
#include <exception>

#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "assistant/gemini_transport.h"
#include "store/catalogue.h"
#include "store/credential_store.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karvel"));

    const QString db_path = QString::fromLatin1(store::kDataFileName);
    try {
        store::init_db(db_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    QtDialogs dialogs;
    QtDesktop desktop;
    KeychainCredentialStore credentials;
    GeminiTransport ai;
    Services services;
    services.db_path = db_path;
    services.dialogs = &dialogs;
    services.desktop = &desktop;
    services.credentials = &credentials;
    services.ai = &ai;

    try {
        KarvelV7_5 window(services);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
