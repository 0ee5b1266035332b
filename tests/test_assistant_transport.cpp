// The real Gemini transport against a local HTTP server: what goes over the wire, what comes
// back, and that every kind of failure ends in nullopt without a retry or a word in the log.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "assistant/gemini_transport.h"
#include "test_assistant_http.h"

using namespace Qt::StringLiterals;

namespace {

// Runs GeminiTransport against LocalHttpServer, which records each request it receives and answers
// from a queue of raw responses. The tests pin the endpoint built from a base URL, a POST carrying
// the key only in the x-goog-api-key header, the JSON body, and reply text returned untrimmed.
// Error statuses, a redirect, unusable or truncated bodies, a non-HTTP answer, a refused
// connection and a timeout each end in nullopt. The data-driven failures also require exactly one
// request and no log message containing the key or prompt text. MessageLog swaps in its own Qt
// message handler while it lives and restores the previous one when destroyed.
const QString kKey = u"AIzaTEST-key_0123456789"_s;
// Braces, quotes, a second line and a no-break space make the body comparison catch any change to
// the text on the way out.
const QString kPrompt = u"\n        指示文\n        ■ メモ: {波括弧}\n二行目 \"引用\" \u00A0\n        "_s;

// Collects every message Qt would print while it lives.
struct MessageLog {
    // The handler lambda captures nothing so it can convert to a plain function pointer, which
    // leaves static storage as the only place it can write to.
    static inline QStringList messages;
    QtMessageHandler previous;
    MessageLog() {
        // Cleared on construction so each test sees only its own messages.
        messages.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    }
    ~MessageLog() { qInstallMessageHandler(previous); }
};

}  // namespace

class AssistantTransport : public QObject {
    Q_OBJECT

private slots:
    void endpoint_is_the_model_path() {
        QCOMPARE(GeminiTransport().endpoint().toString(),
                 u"https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent"_s);
        // A base URL ending in a slash still gives a single slash before v1beta.
        QCOMPARE(GeminiTransport(QUrl(u"http://127.0.0.1:8080/"_s), 1000).endpoint().toString(),
                 u"http://127.0.0.1:8080/v1beta/models/gemini-2.5-flash:generateContent"_s);
    }

    void sends_the_prompt_with_the_key_in_a_header() {
        LocalHttpServer server;
        QVERIFY(server.listening());
        server.responses.push_back(gemini_ok(u"\n  所見の本文です。 \n"_s));
        GeminiTransport transport(server.base_url(), 10000);

        const std::optional<QString> reply = transport.generate(kKey, kPrompt);

        QCOMPARE(server.requests.size(), size_t(1));
        const HttpRequest& r = server.requests.front();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/v1beta/models/gemini-2.5-flash:generateContent"));
        QCOMPARE(r.header("x-goog-api-key"), kKey.toUtf8());
        // A count of one rules out the key header being added twice.
        QCOMPARE(r.header_count("x-goog-api-key"), 1);
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        // The key appears once in the whole request: in its header, never in the address.
        QCOMPARE(r.raw.count(kKey.toUtf8()), 1);
        QVERIFY(!r.target.contains("key"));

        const QJsonObject expected{
            {u"contents"_s, QJsonArray{QJsonObject{{u"parts"_s, QJsonArray{QJsonObject{{u"text"_s, kPrompt}}}}}}}};
        QCOMPARE(QJsonDocument::fromJson(r.body).object(), expected);
        QCOMPARE(r.prompt_text(), kPrompt);

        // The transport hands back the reply's text as sent; trimming is the panel's business.
        QVERIFY(reply.has_value());
        QCOMPARE(*reply, u"\n  所見の本文です。 \n"_s);
    }

    void reads_the_text_parts_of_the_first_candidate() {
        LocalHttpServer server;
        // Extra fields such as finishReason, index and usageMetadata are ignored, and the thought
        // part is left out of the joined text.
        server.responses.push_back(http_response(
            200, "OK",
            R"({"candidates":[{"content":{"parts":[{"text":"下書き","thought":true},{"text":"前半、"},{"text":"後半。"}],"role":"model"},"finishReason":"STOP","index":0}],"usageMetadata":{"totalTokenCount":12}})"));
        GeminiTransport transport(server.base_url(), 10000);
        QCOMPARE(transport.generate(kKey, kPrompt), std::optional<QString>(u"前半、後半。"_s));
    }

    void requests_stand_alone() {
        LocalHttpServer server;
        server.responses.push_back(gemini_ok(u"一回目"_s));
        server.responses.push_back(gemini_ok(u"二回目"_s));
        GeminiTransport transport(server.base_url(), 10000);
        QCOMPARE(transport.generate(kKey, u"同じ指示"_s), std::optional<QString>(u"一回目"_s));
        // A new key on the second call replaces the first, and equal bodies show the first call
        // leaves nothing behind in the second.
        QCOMPARE(transport.generate(u"other-key"_s, u"同じ指示"_s), std::optional<QString>(u"二回目"_s));
        QCOMPARE(server.requests.size(), size_t(2));
        QCOMPARE(server.requests[1].header("x-goog-api-key"), QByteArray("other-key"));
        QCOMPARE(server.requests[0].body, server.requests[1].body);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::newRow("400") << gemini_error(400, "Bad Request", "INVALID_ARGUMENT");
        QTest::newRow("403") << gemini_error(403, "Forbidden", "PERMISSION_DENIED");
        QTest::newRow("429") << gemini_error(429, "Too Many Requests", "RESOURCE_EXHAUSTED");
        QTest::newRow("500") << gemini_error(500, "Internal Server Error", "INTERNAL");
        // A 500 whose body would parse as a good reply still fails, so the status decides before
        // the body is read.
        QTest::newRow("500 with a text body")
            << http_response(500, "Internal Server Error",
                             R"({"candidates":[{"content":{"parts":[{"text":"本文"}]}}]})");
        // With a request count of one expected, the Location header must not be followed.
        QTest::newRow("redirect") << QByteArray(
            "HTTP/1.1 307 Temporary Redirect\r\nLocation: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QTest::newRow("malformed JSON") << http_response(200, "OK", "{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"本");
        QTest::newRow("not JSON") << http_response(200, "OK", "<html>ok</html>", "text/html");
        QTest::newRow("no candidates") << http_response(200, "OK", R"({"promptFeedback":{"blockReason":"SAFETY"}})");
        QTest::newRow("empty candidates") << http_response(200, "OK", R"({"candidates":[]})");
        QTest::newRow("text-less reply")
            << http_response(200, "OK", R"({"candidates":[{"finishReason":"SAFETY","index":0}]})");
        QTest::newRow("thoughts only")
            << http_response(200, "OK", R"({"candidates":[{"content":{"parts":[{"text":"考え","thought":true}]}}]})");
        // Content-Length promises 500 bytes, but the connection closes after far fewer.
        QTest::newRow("body cut short") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\nConnection: close\r\n\r\n{\"candidates\":");
    }
    void failures() {
        QFETCH(QByteArray, response);
        // Declared first, so it is destroyed last and still catches anything logged while the
        // server and transport shut down.
        MessageLog log;
        LocalHttpServer server;
        server.responses.push_back(response);
        GeminiTransport transport(server.base_url(), 10000);
        QCOMPARE(transport.generate(kKey, kPrompt), std::optional<QString>());
        QCOMPARE(server.requests.size(), size_t(1));  // no retry, no redirect followed
        // Messages are allowed, but none may contain the key or the prompt's first line.
        for (const QString& m : MessageLog::messages) {
            QVERIFY2(!m.contains(kKey), qPrintable(m));
            QVERIFY2(!m.contains(u"指示文"_s), qPrintable(m));
        }
    }

    void answer_that_is_not_http() {
        // When the connection closes before a status line arrived, Qt's HTTP layer sends the
        // same request again by itself a few times before it gives up; the transport adds no
        // attempt of its own, and the outcome is one failure.
        LocalHttpServer server;
        // Thirty identical answers give each of Qt's own resends the same non-HTTP reply.
        for (int i = 0; i < 30; ++i) server.responses.push_back(QByteArray("NOT HTTP AT ALL\r\n\r\n"));
        GeminiTransport transport(server.base_url(), 10000);
        QCOMPARE(transport.generate(kKey, kPrompt), std::optional<QString>());
        QVERIFY(!server.requests.empty());
        // Every resent request carries the same body as the first.
        for (const HttpRequest& r : server.requests) QCOMPARE(r.body, server.requests.front().body);
    }

    void connection_refused() {
        quint16 port = 0;
        {
            // The server closes at the end of this block, leaving a port nothing listens on, so
            // the connection is refused.
            LocalHttpServer closed;
            port = closed.port();
        }
        GeminiTransport transport(QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 10000);
        QCOMPARE(transport.generate(kKey, kPrompt), std::optional<QString>());
    }

    void time_out_ends_the_wait() {
        LocalHttpServer server;  // receives the request and never answers
        // A 300 ms limit ends the wait well before the test's own limits, since the server never
        // answers.
        GeminiTransport transport(server.base_url(), 300);
        QCOMPARE(transport.generate(kKey, kPrompt), std::optional<QString>());
        // Exactly one request reached the server before the transport gave up.
        QCOMPARE(server.requests.size(), size_t(1));
    }
};

QTEST_MAIN(AssistantTransport)
#include "test_assistant_transport.moc"
