#include "assistant/gemini_transport.h"

GeminiTransport::GeminiTransport(QUrl baseUrl, int timeoutMs)
    : base_url_(std::move(baseUrl)), timeout_ms_(timeoutMs) {}

std::optional<QString> GeminiTransport::generate(const QString&, const QString&) {
    return std::nullopt;  // placeholder until the request is built
}
