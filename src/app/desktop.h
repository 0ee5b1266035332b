#pragma once
// Handing addresses and files to the desktop goes through this seam.

#include <QByteArray>
#include <QString>

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens an already percent-encoded address in the default web browser.
    virtual bool open_url(const QByteArray& encodedUrl) = 0;
    // Opens a local file or folder with the desktop's default application.
    virtual bool open_path(const QString& path) = 0;
};

class QtDesktop final : public Desktop {
public:
    bool open_url(const QByteArray& encodedUrl) override;
    bool open_path(const QString& path) override;
};
