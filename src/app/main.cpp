// Entry: create or open the data file, then show the window until it is closed.

#include <QApplication>
#include <cstdio>
#include <exception>

#include "app/main_window.h"
#include "app/production_services.h"
#include "store/catalogue.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karvel"));

    const QString db_path = QString::fromLatin1(store::kDataFileName);
    try {
        // init_db runs before the window exists because the window's constructor loads its
        // catalogue from this file. A failure exits with status 1.
        store::init_db(db_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // The services are declared before the window, so the window, which holds pointers into them,
    // is destroyed first.
    ProductionServices services;
    try {
        KarvelV7_5 window(services.services(db_path));
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
