/*
 * Opens addresses, parsed in strict mode, and local paths through QDesktopServices, returning
 * whether it succeeded.
 */
#include "app/desktop.h"

#include <QDesktopServices>
#include <QUrl>

bool QtDesktop::open_url(const QByteArray& encodedUrl) {
    return QDesktopServices::openUrl(QUrl::fromEncoded(encodedUrl, QUrl::StrictMode));
}

bool QtDesktop::open_path(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
