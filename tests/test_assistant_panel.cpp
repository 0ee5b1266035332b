// The AI panel in the real window on the offscreen platform: its layout, the generate button
// against a local HTTP server (through the real transport) or a scripted transport, and the
// insert button.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <stdexcept>

#include "app/widgets.h"
#include "assistant/gemini_transport.h"
#include "editing/length_slider.h"
#include "support/test_env.h"
#include "test_assistant_expected.h"
#include "test_assistant_http.h"

namespace {

// The working notice the result box shows while a request is out. Tests compare against it
// exactly.
const QString kNotice = u"AIが指定の文字数に合わせて文章を紡いでいます..."_s;
const QString kKey = u"test-api-key-123"_s;

// The real window over a fresh data file, talking either to the scripted transport of the
// fixture or to a real transport of its own.
struct Panel {
    // Declaration order sets teardown order in reverse: the fixture, and with it the window, goes
    // first, then the transport the window points at, then the server.
    LocalHttpServer server;
    std::unique_ptr<GeminiTransport> transport;
    WindowFixture f;
    KarvelV7_5* w = nullptr;

    // The default key is kKey; passing nullopt leaves the credential store empty, so the window
    // starts with no key.
    explicit Panel(std::optional<QString> key = kKey) {
        f.credentials.key = std::move(key);
        w = &f.open();
    }
    // Rebuilds the window over a real transport to `base` (the local server by default).
    void use_real_transport(int timeoutMs = 10000, std::optional<QUrl> base = std::nullopt) {
        // The old window is destroyed first. A new one is then built over the fixture's services,
        // with only the AI seam swapped for a real transport to the local server or to `base`.
        f.window.reset();
        transport = std::make_unique<GeminiTransport>(base.value_or(server.base_url()), timeoutMs);
        Services s = f.services();
        s.ai = transport.get();
        f.window = std::make_unique<KarvelV7_5>(s);
        f.window->show();
        QCoreApplication::processEvents();
        // `w` must be refreshed, because the old pointer went away with the old window.
        w = f.window.get();
    }

    void set_notes(const QString& text) { set_box_text(w->text_ai_input, text); }
    QString notes() const { return w->text_ai_input->raw_text(); }
    QString result() const { return w->text_ai_output->raw_text(); }
    void generate() { QTest::mouseClick(w->btn_generate, Qt::LeftButton); }
    void insert() { QTest::mouseClick(w->btn_insert_ai, Qt::LeftButton); }
};

// A client that fails by throwing rather than by answering nothing.
class ThrowingAi final : public AiTransport {
public:
    int calls = 0;
    std::optional<QString> generate(const QString&, const QString&) override {
        ++calls;
        throw std::runtime_error("client failure");
    }
};

// The top edge of `w` in the ancestor's coordinates, used to compare vertical order.
int y_in(QWidget* w, QWidget* ancestor) { return w->mapTo(ancestor, QPoint(0, 0)).y(); }

// grab() renders in device pixels, so the logical point is scaled before reading; e.g. at ratio 2,
// point (2,2) reads pixel (4,4).
QColor pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at * w->devicePixelRatioF()); }

}  // namespace

class AssistantPanel : public QObject {
    Q_OBJECT

private slots:
    void panel_layout() {
        Panel p;
        KarvelV7_5& w = *p.w;
        QGroupBox* frame = w.frame_ai;
        // Each AI widget must sit inside frame_ai and be found there under its object name.
        for (QWidget* child : std::initializer_list<QWidget*>{w.text_ai_input, w.combo_tone, w.btn_generate,
                                                              w.text_ai_output, w.btn_insert_ai})
            QVERIFY(child && frame->isAncestorOf(child));
        QCOMPARE(frame->findChild<TextBox*>(u"text_ai_input"_s), w.text_ai_input);
        QCOMPARE(frame->findChild<TextBox*>(u"text_ai_output"_s), w.text_ai_output);
        QCOMPARE(frame->findChild<QComboBox*>(u"combo_tone"_s), w.combo_tone);
        QCOMPARE(frame->findChild<QPushButton*>(u"btn_generate"_s), w.btn_generate);
        QCOMPARE(frame->findChild<QPushButton*>(u"btn_insert_ai"_s), w.btn_insert_ai);

        QLabel* notes_label = nullptr;
        QLabel* tone_label = nullptr;
        QLabel* result_label = nullptr;
        for (QLabel* l : frame->findChildren<QLabel*>()) {
            if (l->text() == u"子どもの具体的な事実・様子（箇条書きでOK）:"_s) notes_label = l;
            if (l->text() == u"結び方:"_s) tone_label = l;
            if (l->text() == u"AIの提案結果:"_s) result_label = l;
        }
        QVERIFY(notes_label && tone_label && result_label);
        QCOMPARE(notes_label->font().family(), w.FONT_FAMILY);
        QCOMPARE(notes_label->font().pointSize(), 9);
        QVERIFY(notes_label->font().bold());

        // Top to bottom: notes label, notes, length row, ending row, result label, result, insert.
        const QList<int> ys{y_in(notes_label, frame),  y_in(w.text_ai_input, frame), y_in(w.scale_min_len, frame),
                            y_in(w.combo_tone, frame), y_in(result_label, frame),    y_in(w.text_ai_output, frame),
                            y_in(w.btn_insert_ai, frame)};
        // The top edges must increase strictly. On failure, the index in the message names the
        // lower widget of the first pair out of order.
        for (int i = 1; i < ys.size(); ++i) QVERIFY2(ys[i - 1] < ys[i], qPrintable(QString::number(i)));
        // The ending row: label, drop-down, and the generate button at the right end.
        const int tone_centre = w.combo_tone->mapTo(frame, w.combo_tone->rect().center()).y();
        // The generate button shares the ending row: its centre is within 2 pixels of the
        // drop-down's centre.
        QVERIFY(qAbs(w.btn_generate->mapTo(frame, w.btn_generate->rect().center()).y() - tone_centre) <= 2);
        QVERIFY(tone_label->mapTo(frame, QPoint(0, 0)).x() < w.combo_tone->mapTo(frame, QPoint(0, 0)).x());
        // The gap runs from the button's right edge to the frame's content edge; 0 to 14 pixels
        // counts as being at the right end.
        const int right_gap = frame->contentsRect().right() - w.btn_generate->mapTo(frame, w.btn_generate->rect().topRight()).x();
        QVERIFY2(right_gap >= 0 && right_gap <= 14, qPrintable(QString::number(right_gap)));
        // Both boxes and the insert button fill the width.
        QCOMPARE(w.btn_insert_ai->width(), w.text_ai_output->width());
        QCOMPARE(w.text_ai_input->width(), w.text_ai_output->width());

        // The drop-down of endings starts at its first entry.
        QCOMPARE(w.combo_tone->count(), 4);
        QCOMPARE(w.combo_tone->currentIndex(), 0);
        QCOMPARE(w.combo_tone->currentText(), u"〜ができました。(標準)"_s);
        QCOMPARE(w.combo_tone->itemText(3), u"〜が素晴らしいです。"_s);
        QVERIFY(!w.combo_tone->isEditable());

        // Boxes: "MS Gothic" 10, 3 and 4 lines, their own backgrounds, empty.
        for (TextBox* box : {w.text_ai_input, w.text_ai_output}) {
            QCOMPARE(box->font().family(), u"MS Gothic"_s);
            QCOMPARE(box->font().pointSize(), 10);
            QVERIFY(box->raw_text().isEmpty());
            QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(box->wordWrapMode(), QTextOption::WrapAnywhere);
        }
        QCOMPARE(w.text_ai_input->lines(), 3);
        QCOMPARE(w.text_ai_output->lines(), 4);
        // The notes box is exactly its hint height, while the result box may be taller because it
        // takes the spare height, as checked at the end.
        QCOMPARE(w.text_ai_input->height(), w.text_ai_input->sizeHint().height());
        QVERIFY(w.text_ai_output->height() >= w.text_ai_output->sizeHint().height());
        // Colours are read at the centre pixel of each box, away from its border.
        QCOMPARE(pixel(w.text_ai_input, {w.text_ai_input->width() / 2, w.text_ai_input->height() / 2}),
                 QColor(u"#FFFDF9"_s));
        QCOMPARE(pixel(w.text_ai_output, {w.text_ai_output->width() / 2, w.text_ai_output->height() / 2}),
                 QColor(u"#F3E5F5"_s));

        // Buttons: their texts, colours and fonts.
        QCOMPARE(w.btn_generate->text(), u"✨ AIで所見文を作る"_s);
        QCOMPARE(w.btn_insert_ai->text(), u"👇 この文章を下の入力欄に挿入する"_s);
        // (2,2) lies just inside the button's corner, where its background colour shows.
        QCOMPARE(pixel(w.btn_generate, {2, 2}), QColor(w.COLOR_AI));
        QCOMPARE(pixel(w.btn_insert_ai, {2, 2}), QColor(u"#6C5CE7"_s));
        for (QPushButton* b : {w.btn_generate, w.btn_insert_ai}) {
            QCOMPARE(b->font().family(), w.FONT_FAMILY);
            QCOMPARE(b->font().pointSize(), 9);
            QVERIFY(b->font().bold());
            QCOMPARE(b->accessibleName(), b->text());
        }
        QCOMPARE(w.text_ai_input->accessibleName(), u"子どもの具体的な事実・様子（箇条書きでOK）"_s);
        QCOMPARE(w.text_ai_output->accessibleName(), u"AIの提案結果"_s);
        QCOMPARE(w.combo_tone->accessibleName(), u"結び方"_s);

        // The result box takes the height the window gains; the notes box keeps its lines.
        const int input_h = w.text_ai_input->height();
        const int output_h = w.text_ai_output->height();
        w.resize(w.width(), w.height() + 120);
        QCoreApplication::processEvents();
        QCOMPARE(w.text_ai_input->height(), input_h);
        QVERIFY(w.text_ai_output->height() > output_h);
    }

    // The rows run the test with and without notes. The missing key is reported even for empty
    // notes, whereas blank notes with a key do nothing, so the key is checked first.
    void no_key_shows_the_error_and_sends_nothing_data() {
        QTest::addColumn<QString>("notes");
        QTest::newRow("with notes") << u"音読を頑張った"_s;
        QTest::newRow("empty notes") << QString();
    }
    void no_key_shows_the_error_and_sends_nothing() {
        QFETCH(QString, notes);
        Panel p(std::nullopt);
        // A real transport is used so that any request would reach the local server; an empty
        // request list then shows none was sent.
        p.use_real_transport();
        QCOMPARE(p.w->api_key, QString());
        p.set_notes(notes);
        set_box_text(p.w->text_ai_output, u"前の提案"_s);
        p.generate();
        QCOMPARE(p.f.dialogs.shown.size(), size_t(1));
        QCOMPARE(p.f.dialogs.last()->kind, u"error"_s);
        QCOMPARE(p.f.dialogs.last()->title, u"認証エラー"_s);
        QCOMPARE(p.f.dialogs.last()->text, u"APIキーが登録されていません。\n初期設定タブから設定してください。"_s);
        // Processing events gives a request that was sent a chance to reach the server before the
        // list is checked.
        QCoreApplication::processEvents();
        QVERIFY(p.server.requests.empty());
        QCOMPARE(p.notes(), notes);
        QCOMPARE(p.result(), u"前の提案"_s);
    }

    void blank_notes_do_nothing() {
        Panel p;
        // The notes hold only spaces, ideographic spaces, tabs and newlines, which count as blank.
        // Nothing is sent, no message appears, and both boxes keep their exact text.
        p.set_notes(u" \u3000\n\t\u3000 \n"_s);
        set_box_text(p.w->text_ai_output, u"前の提案"_s);
        p.generate();
        QVERIFY(p.f.dialogs.shown.empty());
        QVERIFY(p.f.ai.calls.empty());
        QCOMPARE(p.result(), u"前の提案"_s);
        QCOMPARE(p.notes(), u" \u3000\n\t\u3000 \n"_s);
    }

    // The fact and ending columns hold what the prompt must carry. The notes lose only their
    // leading and trailing whitespace, including ideographic spaces. The ending is the drop-down
    // text without its "(標準)" tag; e.g. entry 0 "〜ができました。(標準)" becomes "〜ができました。". Limits as low
    // as 0/0 and equal ones like 400/400 are passed through unchanged.
    void server_receives_the_prompt_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("subject");  // position in combo_subject, -1 for none
        QTest::addColumn<int>("tone");
        QTest::addColumn<int>("min_len");
        QTest::addColumn<int>("max_len");
        QTest::addColumn<QString>("fact");      // what line 14 must carry
        QTest::addColumn<QString>("ending");    // what line 17 must carry

        QTest::newRow("start values") << u"  音読を毎日続けた。 \n"_s << -1 << 0 << 150 << 300 << u"音読を毎日続けた。"_s
                                      << u"〜ができました。"_s;
        QTest::newRow("subject and another ending") << u"計算カードに挑戦した"_s << 1 << 2 << 200 << 350
                                                    << u"計算カードに挑戦した"_s << u"〜が見られました。"_s;
        // The leading ideographic space and the trailing blank lines go, while the two-space
        // indent of the second line stays, because only the ends are trimmed.
        QTest::newRow("two lines with braces") << u"\u3000・{名前}さんが挨拶できた\n  ・給食を{完食}した\n\n"_s << 0 << 3
                                               << 0 << 0 << u"・{名前}さんが挨拶できた\n  ・給食を{完食}した"_s
                                               << u"〜が素晴らしいです。"_s;
        QTest::newRow("no-break space kept") << u"A\u00A0B"_s << 2 << 1 << 400 << 400 << u"A\u00A0B"_s
                                             << u"〜に努めました。"_s;
    }
    void server_receives_the_prompt() {
        QFETCH(QString, notes);
        QFETCH(int, subject);
        QFETCH(int, tone);
        QFETCH(int, min_len);
        QFETCH(int, max_len);
        QFETCH(QString, fact);
        QFETCH(QString, ending);

        Panel p;
        p.use_real_transport();
        KarvelV7_5& w = *p.w;
        // With no subject picked, the prompt names 各教科・領域. Otherwise the name is read back from
        // the data file by the subject's position in id order.
        QString subject_name = u"各教科・領域"_s;
        if (subject >= 0) {
            user_pick(w.combo_subject, subject);
            subject_name = p.f.query_text(u"SELECT name FROM subjects ORDER BY id LIMIT 1 OFFSET %1"_s.arg(subject));
            QVERIFY(!subject_name.isEmpty());
        }
        if (tone != 0) user_pick(w.combo_tone, tone);
        if (min_len != 150 || max_len != 300) {
            w.scale_max_len->setValue(max_len);
            w.scale_min_len->setValue(min_len);
        }
        QCOMPARE(w.scale_min_len->value(), min_len);
        QCOMPARE(w.scale_max_len->value(), max_len);

        p.set_notes(notes);
        p.server.responses.push_back(gemini_ok(u"提案"_s));
        QString shown_during_request;
        // The hook runs while the client waits for the answer, so it captures the working notice
        // in the result box.
        p.server.on_request = [&](const HttpRequest&) { shown_during_request = p.result(); };
        p.generate();

        QCOMPARE(p.server.requests.size(), size_t(1));
        const HttpRequest& r = p.server.requests.front();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/v1beta/models/gemini-2.5-flash:generateContent"));
        QCOMPARE(r.header("x-goog-api-key"), kKey.toUtf8());
        QVERIFY(!r.target.contains(kKey.toUtf8()));
        QCOMPARE(r.prompt_text(), expected_prompt(min_len, max_len, subject_name, fact, ending));
        QCOMPARE(shown_during_request, kNotice);
        QCOMPARE(p.result(), u"提案"_s);
        QCOMPARE(p.notes(), notes);
        QVERIFY(p.f.dialogs.shown.empty());
    }

    // Leading newlines, spaces and the ideographic space are cut, and so are trailing spaces and
    // newlines; the inner newline stays. A generated proposal does not mark the remark as changed.
    void success_shows_the_trimmed_reply() {
        Panel p;
        p.use_real_transport();
        p.set_notes(u"友だちと協力した"_s);
        set_box_text(p.w->text_ai_output, u"前の提案"_s);
        p.server.responses.push_back(gemini_ok(u"\n\n \u3000友だちと協力して活動できました。\n二文目です。  \n "_s));
        p.generate();
        QCOMPARE(p.result(), u"友だちと協力して活動できました。\n二文目です。"_s);
        QCOMPARE(p.notes(), u"友だちと協力した"_s);
        QVERIFY(p.f.dialogs.shown.empty());
        QVERIFY(!p.w->is_changed);
    }

    // Every failure ends in the same single error message with the result box emptied. That covers
    // error statuses, unreadable or empty replies, blank text, a refused connection and a silent
    // server.
    void failures_end_in_one_message_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("mode");  // "answer", "refused", "silent"
        QTest::newRow("400") << gemini_error(400, "Bad Request", "INVALID_ARGUMENT") << u"answer"_s;
        QTest::newRow("403") << gemini_error(403, "Forbidden", "PERMISSION_DENIED") << u"answer"_s;
        QTest::newRow("500") << gemini_error(500, "Internal Server Error", "INTERNAL") << u"answer"_s;
        QTest::newRow("malformed JSON") << http_response(200, "OK", "{\"candidates\":[") << u"answer"_s;
        QTest::newRow("no candidates") << http_response(200, "OK", "{\"candidates\":[]}") << u"answer"_s;
        QTest::newRow("text-less reply")
            << http_response(200, "OK", "{\"candidates\":[{\"finishReason\":\"SAFETY\"}]}") << u"answer"_s;
        QTest::newRow("blank text") << gemini_ok(u" \n\u3000 "_s) << u"answer"_s;
        // Both rows have an empty response. In refused mode the transport points at a port with no
        // listener, and in silent mode the server's script stays empty so it never answers.
        QTest::newRow("connection refused") << QByteArray() << u"refused"_s;
        QTest::newRow("time-out") << QByteArray() << u"silent"_s;
    }
    void failures_end_in_one_message() {
        QFETCH(QByteArray, response);
        QFETCH(QString, mode);
        Panel p;
        if (mode == u"refused"_s) {
            // A server opened and destroyed inside this block leaves a port number with nothing
            // listening on it.
            quint16 port = 0;
            {
                LocalHttpServer closed;
                port = closed.port();
            }
            p.use_real_transport(10000, QUrl(u"http://127.0.0.1:%1"_s.arg(port)));
        } else {
            // Silent mode gives the transport a 300 ms time-out, so the unanswered request ends
            // quickly.
            p.use_real_transport(mode == u"silent"_s ? 300 : 10000);
            if (!response.isEmpty()) p.server.responses.push_back(response);
        }
        p.set_notes(u"  メモ\n二行目 "_s);
        set_box_text(p.w->text_ai_output, u"前の提案"_s);
        QString result_while_shown = u"unset"_s;
        // The hook reads the result box while the message is shown: it must already be empty then,
        // not still holding the working notice.
        p.f.dialogs.on_show = [&](const ScriptedDialogs::Shown&) { result_while_shown = p.result(); };

        p.generate();

        QCOMPARE(p.f.dialogs.shown.size(), size_t(1));
        QCOMPARE(p.f.dialogs.last()->kind, u"error"_s);
        QCOMPARE(p.f.dialogs.last()->title, u"通信エラー"_s);
        QCOMPARE(p.f.dialogs.last()->text, u"接続に失敗しました。"_s);
        QCOMPARE(result_while_shown, QString());
        QCOMPARE(p.result(), QString());
        QCOMPARE(p.notes(), u"  メモ\n二行目 "_s);
        // A refused connection never reaches the local server, so only the other modes check that
        // one request arrived.
        if (mode != u"refused"_s) QCOMPARE(p.server.requests.size(), size_t(1));
    }

    // A transport that throws is treated like one that returns no reply: one error message, the
    // result box emptied, and the notes kept.
    void client_error_is_a_failure() {
        WindowFixture f;
        f.credentials.key = kKey;
        ThrowingAi ai;
        Services s = f.services();
        s.ai = &ai;
        f.window = std::make_unique<KarvelV7_5>(s);
        f.window->show();
        set_box_text(f.window->text_ai_input, u"メモ"_s);
        set_box_text(f.window->text_ai_output, u"前の提案"_s);
        QTest::mouseClick(f.window->btn_generate, Qt::LeftButton);
        QCOMPARE(ai.calls, 1);
        QCOMPARE(f.dialogs.shown.size(), size_t(1));
        QCOMPARE(f.dialogs.last()->title, u"通信エラー"_s);
        QCOMPARE(f.dialogs.last()->text, u"接続に失敗しました。"_s);
        QCOMPARE(f.window->text_ai_output->raw_text(), QString());
        QCOMPARE(f.window->text_ai_input->raw_text(), u"メモ"_s);
    }

    // Replies are served in queue order. Both presses send the same prompt, since nothing changed
    // between them.
    void second_press_replaces_the_proposal() {
        Panel p;
        p.f.ai.replies = {u"一つ目の提案"_s, u"二つ目の提案"_s};
        p.set_notes(u"メモ"_s);
        p.generate();
        QCOMPARE(p.result(), u"一つ目の提案"_s);
        p.generate();
        QCOMPARE(p.result(), u"二つ目の提案"_s);
        QCOMPARE(p.f.ai.calls.size(), size_t(2));
        QCOMPARE(p.f.ai.calls[0].prompt, p.f.ai.calls[1].prompt);
        QCOMPARE(p.notes(), u"メモ"_s);
    }

    // The window's api_key is read at the moment of the press, so setting it after construction
    // changes the key the transport receives.
    void key_is_read_at_the_press() {
        Panel p;
        p.f.ai.replies = {u"提案"_s};
        p.w->api_key = u"newly-saved-key"_s;  // as saving a key on the setup tab leaves it
        p.set_notes(u"メモ"_s);
        p.generate();
        QCOMPARE(p.f.ai.calls.size(), size_t(1));
        QCOMPARE(p.f.ai.calls[0].key, u"newly-saved-key"_s);
    }

    // The working notice counts as no proposal, just like empty or blank text.
    void insert_does_nothing_without_a_proposal_data() {
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u" \u3000\n\t"_s;
        QTest::newRow("working notice") << kNotice;
    }
    void insert_does_nothing_without_a_proposal() {
        QFETCH(QString, result);
        Panel p;
        p.w->set_editor_text(u"既存の所見"_s);
        // is_changed is reset after set_editor_text, so the check below shows whether the insert
        // set it.
        p.w->is_changed = false;
        p.set_notes(u"メモ"_s);
        set_box_text(p.w->text_ai_output, result);
        p.insert();
        QCOMPARE(p.w->editor_text(), u"既存の所見"_s);
        QCOMPARE(p.notes(), u"メモ"_s);
        QCOMPARE(p.result(), result);
        QVERIFY(!p.w->is_changed);
        QVERIFY(p.f.dialogs.shown.empty());
    }

    void insert_puts_the_edited_proposal_at_the_cursor() {
        Panel p;
        KarvelV7_5& w = *p.w;
        // The reply's leading spaces and trailing newline are trimmed when it is shown.
        p.f.ai.replies = {u"  友だちと協力して活動できました。とても立派でした。\n"_s};
        p.set_notes(u"協力した"_s);
        p.generate();
        QCOMPARE(p.result(), u"友だちと協力して活動できました。とても立派でした。"_s);

        // The teacher shortens the proposal in the result box.
        QTextCursor c = w.text_ai_output->textCursor();
        c.movePosition(QTextCursor::End);
        w.text_ai_output->setTextCursor(c);
        // One backspace per character of the second sentence (9) removes it. The two spaces typed
        // afterwards leave a trailing blank that the insert must drop.
        for (int i = 0; i < u"とても立派でした。"_s.size(); ++i) QTest::keyClick(w.text_ai_output, Qt::Key_Backspace);
        QTest::keyClicks(w.text_ai_output, u"  "_s);
        QCOMPARE(p.result(), u"友だちと協力して活動できました。  "_s);

        // The editor holds a remark with the cursor in the middle and a selection after it.
        w.set_editor_text(u"前半。後半。"_s);
        w.is_changed = false;
        QTextCursor e(w.text_shoken->document());
        e.setPosition(6);
        e.setPosition(3, QTextCursor::KeepAnchor);  // "後半。" selected, cursor before it
        w.text_shoken->setTextCursor(e);

        p.insert();

        // The trimmed proposal goes in at the cursor, position 3, before the selection, which is
        // neither replaced nor deselected. Both panel boxes are cleared by the insert.
        QCOMPARE(w.editor_text(), u"前半。友だちと協力して活動できました。後半。"_s);
        QCOMPARE(w.text_shoken->textCursor().selectedText(), u"後半。"_s);
        QCOMPARE(p.result(), QString());
        QCOMPARE(p.notes(), QString());
        QVERIFY(w.is_changed);
        // 22 = 3 for 前半。 + 16 for the proposal + 3 for 後半。.
        QVERIFY(w.lbl_char_count->text().startsWith(u"現在の文字数: 22 文字"_s));
    }

    // Text typed into the result box without any generate is inserted the same way, trimmed from "
    // abc " to "abc".
    void typed_text_is_inserted_like_a_proposal() {
        Panel p;
        KarvelV7_5& w = *p.w;
        w.text_ai_output->setFocus();
        QTest::keyClicks(w.text_ai_output, u" abc "_s);
        p.insert();
        QCOMPARE(w.editor_text(), u"abc"_s);
        QCOMPARE(p.result(), QString());
        QVERIFY(w.is_changed);
    }

    void queued_insert_click_finds_the_working_notice() {
        // A click on the insert button that is still queued when generate runs is handled just
        // before the request is sent: it finds the working notice and inserts nothing.
        Panel p;
        KarvelV7_5& w = *p.w;
        p.f.ai.replies = {u"提案"_s};
        p.set_notes(u"メモ"_s);
        w.set_editor_text(u"所見"_s);
        w.is_changed = false;
        QString seen_at_click;
        int calls_at_click = -1;
        // The slot notes the result box and the transport call count at the moment the click is
        // handled, which places the click relative to the request.
        connect(w.btn_insert_ai, &QPushButton::clicked, this, [&] {
            seen_at_click = p.result();
            calls_at_click = int(p.f.ai.calls.size());
        });
        // The press and release are posted rather than sent, so they wait in the event queue until
        // events are processed during generate_ai_shoken.
        const QPointF at = w.btn_insert_ai->rect().center();
        const QPointF global = w.btn_insert_ai->mapToGlobal(at);
        QCoreApplication::postEvent(w.btn_insert_ai, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                     Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w.btn_insert_ai, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        w.generate_ai_shoken();

        // Zero calls and the notice show that the click came after the notice appeared and before
        // the transport was called. The editor is untouched, and the proposal arrives afterwards.
        QCOMPARE(calls_at_click, 0);
        QCOMPARE(seen_at_click, kNotice);
        QCOMPARE(w.editor_text(), u"所見"_s);
        QVERIFY(!w.is_changed);
        QCOMPARE(p.result(), u"提案"_s);
        QCOMPARE(p.notes(), u"メモ"_s);
    }
};

QTEST_MAIN(AssistantPanel)
#include "test_assistant_panel.moc"
