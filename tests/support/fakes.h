#pragma once
// Test doubles for the window's seams: they answer from a script and record what was asked.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/desktop.h"
#include "app/dialogs.h"
#include "assistant/ai_transport.h"
#include "store/credential_store.h"

class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind;  // "information", "warning", "error", "question", "save", "folder"
        QString title;
        QString text;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;            // next answers to question(); yes when empty
    std::deque<QString> save_paths;      // next answers to save_file_name(); "" when empty
    std::deque<QString> folders;         // next answers to existing_directory(); "" when empty
    // Seen by the save chooser.
    QString last_initial_name, last_filter, last_default_suffix;
    // Called while a message box is "open" (to check what happens before it closes).
    std::function<void(const Shown&)> on_show;

    void information(QWidget*, const QString& title, const QString& text) override;
    void warning(QWidget*, const QString& title, const QString& text) override;
    void error(QWidget*, const QString& title, const QString& text) override;
    bool question(QWidget*, const QString& title, const QString& text) override;
    QString save_file_name(QWidget*, const QString& title, const QString& initialName,
                           const QString& filter, const QString& defaultSuffix) override;
    QString existing_directory(QWidget*) override;

    int count(const QString& kind) const;
    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }

private:
    void record(const QString& kind, const QString& title, const QString& text);
};

class RecordingDesktop final : public Desktop {
public:
    std::vector<QByteArray> urls;
    QStringList paths;
    bool result = true;
    bool open_url(const QByteArray& encodedUrl) override {
        urls.push_back(encodedUrl);
        return result;
    }
    bool open_path(const QString& path) override {
        paths << path;
        return result;
    }
};

// An in-memory credential store; `reachable` false makes it act like a store that cannot be
// reached (reads nothing, writes fail), `writable` false makes only writes fail.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<QString> key;
    bool reachable = true;
    bool writable = true;
    int writes = 0;
    std::optional<QString> read() override {
        if (!reachable) return std::nullopt;
        return key;
    }
    bool write(const QString& value) override {
        ++writes;
        if (!reachable || !writable) return false;
        key = value;
        return true;
    }
};

class ScriptedAi final : public AiTransport {
public:
    struct Call {
        QString key;
        QString prompt;
    };
    std::vector<Call> calls;
    std::deque<std::optional<QString>> replies;  // nullopt = failure; failure when empty
    std::optional<QString> generate(const QString& apiKey, const QString& prompt) override {
        calls.push_back({apiKey, prompt});
        if (replies.empty()) return std::nullopt;
        auto r = replies.front();
        replies.pop_front();
        return r;
    }
};
