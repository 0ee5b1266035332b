#pragma once
// The Gemini REST API over HTTPS with Qt Network.

#include <QUrl>
#include <memory>

#include "assistant/ai_transport.h"

class QNetworkAccessManager;

// One generateContent request per call, on the calling (GUI) thread: the call waits in a local
// event loop that leaves user input aside, so the window may redraw but reacts to nothing.
// Any failure (no connection, a status other than 2xx, a body that is not a reply with text, the
// time-out) gives nullopt; nothing is retried and nothing is logged.
class GeminiTransport final : public AiTransport {
public:
    static constexpr int kDefaultTimeoutMs = 90'000;
    explicit GeminiTransport(QUrl baseUrl = QUrl(QStringLiteral("https://generativelanguage.googleapis.com")),
                             int timeoutMs = kDefaultTimeoutMs);
    ~GeminiTransport() override;
    std::optional<QString> generate(const QString& apiKey, const QString& prompt) override;

    // The address a request goes to: the base address with the model's generateContent path.
    QUrl endpoint() const;

private:
    QUrl base_url_;
    int timeout_ms_;
    // Created on the first request, so that starting the program costs nothing here.
    std::unique_ptr<QNetworkAccessManager> manager_;
};
