#pragma once
// The two JSON documents of one generateContent exchange: the request body built from the
// prompt, and the generated text read from the reply body.

#include <QByteArray>
#include <QString>
#include <optional>

namespace assistant {

// {"contents":[{"parts":[{"text": prompt}]}]} and nothing else.
QByteArray gemini_request_body(const QString& prompt);

// The text parts of the first candidate joined together, leaving out parts marked as thoughts;
// nullopt when the body is not such a reply or holds no text.
std::optional<QString> gemini_reply_text(const QByteArray& body);

}  // namespace assistant
