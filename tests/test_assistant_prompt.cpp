// The instruction text, the sentence endings, and the JSON of one generateContent exchange.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "assistant/gemini_json.h"
#include "assistant/prompt.h"
#include "test_assistant_expected.h"

// Checks the assistant's prompt builder against the written expected text and its fixed line
// layout, then the tone list with the endings taken from it, and the JSON sent to and read back
// from a generateContent exchange. The data-driven pair feeds each row's lengths, subject, notes
// and tone through build_prompt and compares the result with expected_prompt from the shared
// header. The reply rows show gemini_reply_text joining the non-thought string text parts of the
// first candidate. It returns nullopt for the blocked, empty, thoughts-only, malformed and
// non-object bodies listed.
class AssistantPrompt : public QObject {
    Q_OBJECT

private slots:
    void prompt_matches_the_written_text_data() {
        QTest::addColumn<int>("min_len");
        QTest::addColumn<int>("max_len");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("tone");

        // The subject here is the no-subject name, which prompt_shape ties to no_subject_name(),
        // so this row covers the prompt built when no subject is chosen.
        QTest::newRow("start values, no subject") << 150 << 300 << u"各教科・領域"_s << u"音読を毎日続けた。"_s
                                                  << u"〜ができました。"_s;
        // Lengths 0 and 400 sit at the ends of the range, with a one-character note.
        QTest::newRow("range ends") << 0 << 400 << u"国語"_s << u"a"_s << u"〜に努めました。"_s;
        // A newline and literal braces in the notes must come through unchanged, so the builder
        // may not treat {司会} as a hole to fill.
        QTest::newRow("two lines and braces") << 150 << 300 << u"日常生活の様子"_s
                                              << u"・朝の会で{司会}をした\n・友だちに「ありがとう」と言えた"_s
                                              << u"〜が見られました。"_s;
        // Hole names typed into the notes or a subject stay as typed: nothing is filled twice.
        QTest::newRow("hole names in values") << 200 << 200 << u"{child_fact}"_s
                                              << u"{tone} {min_len}文字 {max_len} {selected_subject} {x}"_s
                                              << u"〜が素晴らしいです。"_s;
        // %1, a backslash and $1 would be altered by QString::arg-style or regex replacement; this
        // row shows the notes land verbatim.
        QTest::newRow("percent and backslash") << 10 << 20 << u"算数"_s << u"%1 と \\n と $1"_s
                                               << u"〜ができました。"_s;
    }
    void prompt_matches_the_written_text() {
        QFETCH(int, min_len);
        QFETCH(int, max_len);
        QFETCH(QString, subject);
        QFETCH(QString, notes);
        QFETCH(QString, tone);
        // The braced fields go in the order min, max, subject, notes, tone, matching the columns.
        const QString built = assistant::build_prompt({min_len, max_len, subject, notes, tone});
        QCOMPARE(built, expected_prompt(min_len, max_len, subject, notes, tone));
    }

    void prompt_shape() {
        const QString p = assistant::build_prompt({150, 300, u"国語"_s, u"x"_s, u"〜ができました。"_s});
        QVERIFY(p.startsWith(u"\n        あなたは、"_s));
        QVERIFY(p.endsWith(u"してください。\n        "_s));
        const QStringList lines = p.split(u'\n');
        // Eighteen pieces mean seventeen newlines: piece 0 is empty because the text starts with a
        // newline, and piece 17 is the closing eight-space indent, which is why the trailing-space
        // loop stops before it.
        QCOMPARE(lines.size(), 18);
        // The failure message is the 1-based line number, so a failure names the line with the
        // stray space.
        for (int i = 0; i < 17; ++i) QVERIFY2(!lines[i].endsWith(u' '), qPrintable(QString::number(i + 1)));
        // The length band appears exactly once on the third line, filled from min 150 and max 300.
        QCOMPARE(lines[2].count(u"【150文字以上、300文字以下】"_s), 1);
        QVERIFY(lines[16].startsWith(u"        文末は必ず「〜ができました。」にすること。"_s));
        QVERIFY(lines[16].contains(u"（150文字〜300文字）"_s));
        QCOMPARE(lines[12], u"        ■ カテゴリー: 国語"_s);
        // The wave dash is U+301C throughout, never the full-width tilde.
        QVERIFY(!p.contains(QChar(0xFF5E)));
        // The first data row uses this same name, so both tests depend on it.
        QCOMPARE(assistant::no_subject_name(), u"各教科・領域"_s);
    }

    void tone_entries_and_endings() {
        const QStringList entries = assistant::tone_entries();
        QCOMPARE(entries, (QStringList{u"〜ができました。(標準)"_s, u"〜に努めました。"_s, u"〜が見られました。"_s,
                                       u"〜が素晴らしいです。"_s}));
        const QStringList endings{u"〜ができました。"_s, u"〜に努めました。"_s, u"〜が見られました。"_s,
                                  u"〜が素晴らしいです。"_s};
        // Each entry maps to the ending at the same index; for the first entry the "(標準)" marker
        // is removed.
        for (int i = 0; i < entries.size(); ++i) QCOMPARE(assistant::tone_ending(entries[i]), endings[i]);
        QCOMPARE(entries[0].front(), QChar(0x301C));
        // Every "(標準)" is removed, not only a trailing one: "(標準)a(標準)" becomes "a".
        QCOMPARE(assistant::tone_ending(u"(標準)a(標準)"_s), u"a"_s);
    }

    void request_body_is_contents_only() {
        // Quotes, braces, a tab, a backslash and an emoji stored as a surrogate pair all have to
        // survive JSON escaping and come back equal after fromJson.
        const QString prompt = u"\n  行1 \"引用\" {波括弧}\n\t\\ 😀\n        "_s;
        const QByteArray body = assistant::gemini_request_body(prompt);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject expected{
            {u"contents"_s, QJsonArray{QJsonObject{{u"parts"_s, QJsonArray{QJsonObject{{u"text"_s, prompt}}}}}}}};
        QCOMPARE(doc.object(), expected);
        // The object comparison ignores formatting, so this prefix pins compact output with
        // "contents" as the opening key.
        QVERIFY(body.startsWith("{\"contents\":[{\"parts\":[{\"text\":"));
    }

    void reply_text_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");

        QTest::newRow("one part") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"  提案です。\n"}],"role":"model"},"finishReason":"STOP"}]})")
                                  << true << u"  提案です。\n"_s;
        QTest::newRow("parts joined") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"前半"},{"text":"後半"}]}}]})")
                                      << true << u"前半後半"_s;
        // A part marked thought true is dropped, while thought false counts as normal text.
        QTest::newRow("thoughts left out")
            << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"考え中","thought":true},{"text":"本文","thought":false},{"text":"。"}]}}]})")
            << true << u"本文。"_s;
        QTest::newRow("first candidate only")
            << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"一"}]}},{"content":{"parts":[{"text":"二"}]}}]})")
            << true << u"一"_s;
        // Parts without a text string, including a numeric text, are skipped rather than failing
        // the reply.
        QTest::newRow("non-text parts skipped")
            << QByteArray(R"({"candidates":[{"content":{"parts":[{"inlineData":{}},{"text":"文"},{"text":5}]}}]})")
            << true << u"文"_s;
        // When only thought parts exist, the joined text is empty, and that counts as no reply.
        QTest::newRow("thoughts only") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"考え","thought":true}]}}]})")
                                       << false << QString();
        QTest::newRow("no candidates key") << QByteArray(R"({"promptFeedback":{"blockReason":"SAFETY"}})") << false << QString();
        QTest::newRow("empty candidates") << QByteArray(R"({"candidates":[]})") << false << QString();
        QTest::newRow("candidate without content") << QByteArray(R"({"candidates":[{"finishReason":"SAFETY"}]})") << false
                                                   << QString();
        QTest::newRow("empty parts") << QByteArray(R"({"candidates":[{"content":{"parts":[]}}]})") << false << QString();
        QTest::newRow("empty text") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":""}]}}]})") << false << QString();
        QTest::newRow("malformed") << QByteArray("{\"candidates\":[{\"content\":") << false << QString();
        QTest::newRow("html") << QByteArray("<html>502 Bad Gateway</html>") << false << QString();
        // Valid JSON whose top level is an array still fails.
        QTest::newRow("array") << QByteArray(R"([{"text":"x"}])") << false << QString();
        QTest::newRow("empty body") << QByteArray() << false << QString();
    }
    void reply_text() {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const std::optional<QString> got = assistant::gemini_reply_text(body);
        QCOMPARE(got.has_value(), ok);
        // The text is compared only on success; on failure, having no value is the whole
        // expectation.
        if (ok) QCOMPARE(*got, text);
    }
};

QTEST_GUILESS_MAIN(AssistantPrompt)
#include "test_assistant_prompt.moc"
