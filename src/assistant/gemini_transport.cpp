#include "assistant/gemini_transport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "assistant/gemini_json.h"

namespace {
const QString kModelPath = QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent");
}

GeminiTransport::GeminiTransport(QUrl baseUrl, int timeoutMs)
    : base_url_(std::move(baseUrl)), timeout_ms_(timeoutMs) {}

GeminiTransport::~GeminiTransport() = default;

QUrl GeminiTransport::endpoint() const {
    QUrl url = base_url_;
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + kModelPath);
    return url;
}

std::optional<QString> GeminiTransport::generate(const QString& apiKey, const QString& prompt) {
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
        // The service answers in place; a redirect is a failure, and the key never follows one
        // to another host.
        manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    // The key travels in a header, never in the address, which ends up in logs and proxies.
    // Certificate verification keeps Qt's default (on).
    QNetworkRequest request(endpoint());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("x-goog-api-key"), apiKey.toUtf8());

    std::unique_ptr<QNetworkReply> reply(manager_->post(request, assistant::gemini_request_body(prompt)));

    // The whole exchange is bounded, so the window can never wait for ever; abort() ends the
    // reply with an error and emits finished.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline.start(timeout_ms_);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) return std::nullopt;
    return assistant::gemini_reply_text(reply->readAll());
}
