#pragma once
// The teacher's API key lives in the operating system's credential store, behind this seam.

#include <QString>
#include <optional>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The stored key; nullopt when the entry is missing or the store cannot be reached.
    virtual std::optional<QString> read() = 0;
    // Creates or replaces the entry; false when the store cannot be written.
    virtual bool write(const QString& key) = 0;
};

// Entry names in the platform store (Secret Service, Windows Credential Manager, macOS Keychain).
inline constexpr const char* kCredentialService = "karvel-shoken-assistant";
inline constexpr const char* kCredentialKey = "gemini-api-key";

// QtKeychain-backed store. Its jobs are asynchronous: each call waits for its job in a local
// event loop that leaves user input aside, so no handler can run inside another.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QString::fromLatin1(kCredentialService),
                                     QString key = QString::fromLatin1(kCredentialKey));
    std::optional<QString> read() override;
    bool write(const QString& key) override;

private:
    QString service_;
    QString key_;
};
