#pragma once
// The Gemini REST API over HTTPS with Qt Network.

#include <QUrl>

#include "assistant/ai_transport.h"

class GeminiTransport final : public AiTransport {
public:
    static constexpr int kDefaultTimeoutMs = 90'000;
    explicit GeminiTransport(QUrl baseUrl = QUrl(QStringLiteral("https://generativelanguage.googleapis.com")),
                             int timeoutMs = kDefaultTimeoutMs);
    std::optional<QString> generate(const QString& apiKey, const QString& prompt) override;

private:
    QUrl base_url_;
    int timeout_ms_;
};
