#pragma once
// Modal dialogs go through this seam so that tests can answer them and see what was asked.

#include <QString>

class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A yes/no question whose default button is "yes"; true on yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // Save-file chooser; "" when cancelled. `defaultSuffix` is added to a name typed without one.
    virtual QString save_file_name(QWidget* parent, const QString& title, const QString& initialName,
                                   const QString& filter, const QString& defaultSuffix) = 0;
    // Folder chooser with no title and no starting folder of our own; "" when cancelled.
    virtual QString existing_directory(QWidget* parent) = 0;
};

// The real dialogs of the toolkit.
class QtDialogs final : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    QString save_file_name(QWidget* parent, const QString& title, const QString& initialName,
                           const QString& filter, const QString& defaultSuffix) override;
    QString existing_directory(QWidget* parent) override;
};
