// The AI panel: the teacher's notes about a child, the target length and a sentence ending go
// into one request to the AI service; its proposal can be edited and inserted into the editor.

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "assistant/ai_transport.h"
#include "assistant/prompt.h"
#include "editing/length_slider.h"

namespace {

// Shown in the result box from just before the request until its outcome.
const QString kWorkingNotice = QStringLiteral("AIが指定の文字数に合わせて文章を紡いでいます...");

TextBox* make_note_box(QWidget* parent, int lines, const QString& objectName, const QString& accessibleName,
                       const QFont& font, const QString& background) {
    auto* box = new TextBox(lines, 5, parent);
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    box->setFont(font);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit#%1 { background-color: %2; color: black; }")
                           .arg(objectName, background));
    return box;
}

}  // namespace

void KarvelV7_5::create_ai_section(QVBoxLayout* into) {
    QWidget* section = into->parentWidget();

    // Notes about the child.
    auto* lbl_input = make_label(QStringLiteral("子どもの具体的な事実・様子（箇条書きでOK）:"), section);
    lbl_input->setFont(ui_font(9, true));
    lbl_input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    into->addWidget(lbl_input);

    text_ai_input = make_note_box(section, 3, QStringLiteral("text_ai_input"),
                                  QStringLiteral("子どもの具体的な事実・様子（箇条書きでOK）"), mono_font(10),
                                  QStringLiteral("#FFFDF9"));
    text_ai_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lbl_input->setBuddy(text_ai_input);
    into->addSpacing(2);
    into->addWidget(text_ai_input);
    into->addSpacing(2);

    // Target length range.
    create_length_row(into);

    // Sentence ending and the generate button.
    auto* tone_row_frame = new QWidget(section);
    tone_row_frame->setObjectName(QStringLiteral("frame_tone"));
    tone_row_frame->setProperty("frame", true);
    auto* tone_row = new QHBoxLayout(tone_row_frame);
    tone_row->setContentsMargins(0, 2, 0, 2);
    tone_row->setSpacing(0);

    auto* lbl_tone = make_label(QStringLiteral("結び方:"), tone_row_frame);
    combo_tone = make_combo(tone_row_frame, QStringLiteral("combo_tone"), QStringLiteral("結び方"), 18);
    set_combo_entries(combo_tone, assistant::tone_entries());
    set_combo_position(combo_tone, 0);
    lbl_tone->setBuddy(combo_tone);

    btn_generate = make_colored_button(tone_row_frame, QStringLiteral("✨ AIで所見文を作る"),
                                       QStringLiteral("btn_generate"),
                                       {COLOR_AI, QStringLiteral("white"), ui_font(9, true), 10, kDefaultButtonPadY});

    tone_row->addWidget(lbl_tone);
    tone_row->addSpacing(5);
    tone_row->addWidget(combo_tone);
    tone_row->addSpacing(5);
    tone_row->addStretch(1);
    tone_row->addSpacing(2);
    tone_row->addWidget(btn_generate);
    tone_row->addSpacing(2);
    into->addSpacing(2);
    into->addWidget(tone_row_frame);
    into->addSpacing(2);

    // The proposal.
    auto* lbl_output = make_label(QStringLiteral("AIの提案結果:"), section);
    lbl_output->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    into->addSpacing(5);
    into->addWidget(lbl_output);

    text_ai_output = make_note_box(section, 4, QStringLiteral("text_ai_output"), QStringLiteral("AIの提案結果"),
                                   mono_font(10), QStringLiteral("#F3E5F5"));
    text_ai_output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lbl_output->setBuddy(text_ai_output);
    into->addSpacing(2);
    into->addWidget(text_ai_output, 1);
    into->addSpacing(2);

    btn_insert_ai = make_colored_button(section, QStringLiteral("👇 この文章を下の入力欄に挿入する"),
                                        QStringLiteral("btn_insert_ai"),
                                        {QStringLiteral("#6C5CE7"), QStringLiteral("white"), ui_font(9, true), 0, kDefaultButtonPadY});
    into->addSpacing(2);
    into->addWidget(btn_insert_ai);
    into->addSpacing(2);

    connect(btn_generate, &QPushButton::clicked, this,
            [this] { run_handler("generate_ai_shoken", [this] { generate_ai_shoken(); }); });
    connect(btn_insert_ai, &QPushButton::clicked, this,
            [this] { run_handler("insert_ai_output", [this] { insert_ai_output(); }); });
}

void KarvelV7_5::generate_ai_shoken() {
    // The key as it stands at the press; a key saved since serves without a restart.
    const QString key = api_key;
    if (key.isEmpty()) {
        dialogs().error(this, QStringLiteral("認証エラー"),
                        QStringLiteral("APIキーが登録されていません。\n初期設定タブから設定してください。"));
        return;
    }

    const QString notes = trim_text(text_ai_input->raw_text());
    if (notes.isEmpty()) return;

    assistant::PromptValues values;
    values.min_len = scale_min_len->value();
    values.max_len = scale_max_len->value();
    const int subject = combo_position(combo_subject);
    values.selected_subject = subject >= 0 ? combo_subject->itemText(subject) : assistant::no_subject_name();
    values.child_fact = notes;
    values.tone = assistant::tone_ending(combo_tone->currentText());
    const QString prompt = assistant::build_prompt(values);

    set_box_text(text_ai_output, kWorkingNotice);
    // Let everything pending run once, redraws included, so the notice is on the screen before
    // the request blocks the window.
    QCoreApplication::processEvents();

    std::optional<QString> reply;
    try {
        reply = ai().generate(key, prompt);
    } catch (...) {
        reply.reset();  // an error of the client is one more failure; its cause is neither shown nor logged
    }
    // A reply of white space only carries no text: it fails like any other reply without text.
    const QString proposal = reply ? trim_text(*reply) : QString();
    if (proposal.isEmpty()) {
        set_box_text(text_ai_output, QString());
        dialogs().error(this, QStringLiteral("通信エラー"), QStringLiteral("接続に失敗しました。"));
        return;
    }
    set_box_text(text_ai_output, proposal);
}

void KarvelV7_5::insert_ai_output() {
    // Whatever the result box holds counts, also a proposal the teacher edited or typed there.
    const QString text = trim_text(text_ai_output->raw_text());
    if (text.isEmpty() || text == kWorkingNotice) return;
    insert_into_editor(text);
    set_box_text(text_ai_input, QString());
    set_box_text(text_ai_output, QString());
    on_text_modified();
}
