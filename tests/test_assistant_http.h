/*
 * Serves the AI tests on loopback. LocalHttpServer collects each connection's bytes until a whole
 * request is in: the headers up to the blank line, then Content-Length bytes of body. It then
 * parses and stores the request, runs on_request, writes the next scripted response and closes.
 * HttpRequest keeps header names in lower case so that lookups ignore case. The free functions
 * build the raw responses: http_response for any status, and builders for the service's success
 * and error shapes.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the AI tests: it records each request's bytes and
// answers from a script of raw responses. A scripted empty response means "never answer".

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

struct HttpRequest {
    QByteArray raw;
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;

    // Returns the first value stored under `name`, matched case-insensitively, or an empty array
    // when none is present.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [n, v] : headers)
            if (n == name.toLower()) return v;
        return {};
    }
    int header_count(const QByteArray& name) const {
        int n = 0;
        for (const auto& h : headers)
            if (h.first == name.toLower()) ++n;
        return n;
    }
    // The "text" of the one part of the one content, as the service would read it.
    QString prompt_text() const {
        // A missing step along the chain yields an empty value instead of failing, so a malformed
        // body gives an empty string.
        return QJsonDocument::fromJson(body)
            .object()
            .value(QStringLiteral("contents"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("parts"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("text"))
            .toString();
    }
};

class LocalHttpServer : public QObject {
public:
    std::deque<QByteArray> responses;  // next raw responses; no entry or an empty one: no answer
    std::vector<HttpRequest> requests;
    // Runs when a complete request has arrived, before it is answered.
    std::function<void(const HttpRequest&)> on_request;

    LocalHttpServer() {
        // Port 0 lets the system choose a free port, read back through port(); listening() tells
        // whether the bind worked.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Parenting each socket to the server ties the socket's lifetime to the server
                // object.
                socket->setParent(this);
                // A request may arrive over several readyRead signals; read() keeps the bytes per
                // socket and returns until the request is complete.
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    QUrl base_url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // No blank line yet means the headers are still incomplete, so it waits for more bytes.
        if (end < 0) return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            // Without a Content-Length header, the body is taken as empty.
            if (name == "content-length") length = value.toLongLong();
        }
        // E.g. headers ending at offset 100 with length 50 need 154 bytes: 100, the four bytes of
        // "\r\n\r\n", then the body.
        if (buffer.size() < end + 4 + length) return;
        request.raw = buffer.left(end + 4 + length);
        request.body = buffer.mid(end + 4, length);
        // Only the consumed request is removed, so any bytes after it stay buffered as the start
        // of the next request on this socket.
        buffer.remove(0, end + 4 + length);
        requests.push_back(request);
        // on_request runs before any reply is written, so a test can look at the client side while
        // the request is still waiting.
        if (on_request) on_request(requests.back());

        QByteArray response;
        if (!responses.empty()) {
            response = responses.front();
            responses.pop_front();
        }
        if (response.isEmpty()) return;  // keep the connection open and say nothing
        socket->write(response);
        // Closing after the write matches the "Connection: close" that http_response adds, so each
        // answer ends its connection.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

inline QByteArray http_response(int status, const QByteArray& reason, const QByteArray& body,
                                const QByteArray& contentType = "application/json; charset=UTF-8") {
    // Content-Length is body.size() in bytes, so a UTF-8 body is measured in bytes, not
    // characters.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A successful generateContent reply whose first candidate holds `text` in one part.
inline QByteArray gemini_ok(const QString& text) {
    const QJsonObject part{{QStringLiteral("text"), text}};
    const QJsonObject content{{QStringLiteral("parts"), QJsonArray{part}}, {QStringLiteral("role"), QStringLiteral("model")}};
    const QJsonObject candidate{{QStringLiteral("content"), content},
                                {QStringLiteral("finishReason"), QStringLiteral("STOP")},
                                {QStringLiteral("index"), 0}};
    const QJsonObject body{{QStringLiteral("candidates"), QJsonArray{candidate}},
                           {QStringLiteral("modelVersion"), QStringLiteral("gemini-2.5-flash")}};
    return http_response(200, "OK", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

inline QByteArray gemini_error(int status, const QByteArray& reason, const QByteArray& statusName) {
    // Builds the service's error body from a status code, a fixed message and a status name; e.g.
    // 403 with "PERMISSION_DENIED".
    return http_response(status, reason,
                         "{\"error\":{\"code\":" + QByteArray::number(status) +
                             ",\"message\":\"request failed\",\"status\":\"" + statusName + "\"}}");
}
