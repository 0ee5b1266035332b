#pragma once
// The real dialogs, desktop, credential store and AI transport, owned together, as the
// program's entry wires them to the window.

#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "assistant/gemini_transport.h"
#include "store/credential_store.h"

struct ProductionServices {
    QtDialogs dialogs;
    QtDesktop desktop;
    KeychainCredentialStore credentials;
    GeminiTransport ai;

    Services services(const QString& dbPath = QString::fromLatin1(store::kDataFileName)) {
        return Services::over(dbPath, dialogs, desktop, credentials, ai);
    }
};
