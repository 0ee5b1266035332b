#pragma once
// A fresh data file in a temporary folder, the scripted seams, and the real window over them.

#include <QTemporaryDir>
#include <memory>

#include "app/main_window.h"
#include "support/fakes.h"

class QAbstractItemView;

struct WindowFixture {
    QTemporaryDir dir;
    QString db;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    MemoryCredentialStore credentials;
    ScriptedAi ai;
    std::unique_ptr<KarvelV7_5> window;

    // Creates and seeds the data file (unless `seed` is false).
    explicit WindowFixture(bool seed = true);
    Services services();
    // Builds (or rebuilds) the window over the data file and shows it.
    KarvelV7_5& open();
    // Runs SQL on the data file outside the window (setting up or checking rows).
    void exec(const QString& sql);
    QString query_text(const QString& sql);
    qint64 query_int(const QString& sql);
};

// Picks `index` in a drop-down as a user does: the selection changes and `activated` fires.
void user_pick(QComboBox* combo, int index);
