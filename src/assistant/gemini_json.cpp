/*
 * Turns a prompt into the JSON body of a generateContent request and pulls the generated text back
 * out of a reply body. Both functions are independent, and the reader treats any unexpected shape
 * as no text rather than an error.
 */
#include "assistant/gemini_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace assistant {

QByteArray gemini_request_body(const QString& prompt) {
    const QJsonObject part{{QStringLiteral("text"), prompt}};
    const QJsonObject content{{QStringLiteral("parts"), QJsonArray{part}}};
    const QJsonObject body{{QStringLiteral("contents"), QJsonArray{content}}};
    // Compact output carries no indentation or line breaks, so the body holds only the single
    // nested object.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<QString> gemini_reply_text(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A syntax error and a valid document whose top level is an array both end here as nullopt.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    // toArray() on a missing or non-array value gives an empty array, so a body without candidates
    // also fails at the next check.
    const QJsonArray candidates = doc.object().value(QStringLiteral("candidates")).toArray();
    if (candidates.isEmpty()) return std::nullopt;
    // Only the first candidate is read; a missing "content" or "parts" along the chain yields an
    // empty array and so, below, nullopt.
    const QJsonArray parts = candidates.first()
                                 .toObject()
                                 .value(QStringLiteral("content"))
                                 .toObject()
                                 .value(QStringLiteral("parts"))
                                 .toArray();
    QString text;
    for (const QJsonValue& value : parts) {
        const QJsonObject part = value.toObject();
        // toBool(false) treats an absent or non-boolean "thought" as false, so only parts
        // explicitly marked true are skipped.
        if (part.value(QStringLiteral("thought")).toBool(false)) continue;
        const QJsonValue t = part.value(QStringLiteral("text"));
        if (!t.isString()) continue;
        text += t.toString();
    }
    // Parts whose texts are all empty strings count the same as no text parts at all.
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace assistant
