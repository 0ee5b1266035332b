#pragma once
// The AI request goes through this seam: one prompt in, the reply's text or a failure out.

#include <QString>
#include <optional>

class AiTransport {
public:
    virtual ~AiTransport() = default;
    // Sends `prompt` with `apiKey`; the reply's text, or nullopt on any failure.
    // Blocks until the outcome is known, leaving user input aside meanwhile.
    virtual std::optional<QString> generate(const QString& apiKey, const QString& prompt) = 0;
};
