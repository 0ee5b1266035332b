// The remark editor: the text box with its save button and character counter, the changed
// flag and the guard that protects unsaved edits on a pupil or subject switch, loading the
// saved remark, and saving it before moving on to the next pupil of the class.

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "editing/counter.h"
#include "editing/length_slider.h"
#include "editing/remarks.h"

namespace {

// Runs `handler` after every key release in the watched widget, whatever the key.
class KeyReleaseWatch : public QObject {
public:
    KeyReleaseWatch(QObject* watched, std::function<void()> handler)
        : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) handler_();
        return false;
    }

private:
    std::function<void()> handler_;
};

void set_label_colour(QLabel* label, const QString& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(palette);
}

// Completes a pupil or subject switch. When it fails (the data file in the template refresh or
// the load), the editor is emptied, so that the text of the previous pupil or subject can never
// be saved under the new one.
void complete_switch(KarvelV7_5& window) {
    try {
        window.on_select_change();
    } catch (...) {
        window.set_editor_text(QString());
        throw;
    }
}

}  // namespace

void KarvelV7_5::create_edit_section(QVBoxLayout* into) {
    auto* editor_frame = new QWidget;
    editor_frame->setObjectName(QStringLiteral("frame_editor"));
    editor_frame->setProperty("frame", true);
    auto* editor_row = new QHBoxLayout(editor_frame);
    editor_row->setContentsMargins(0, 0, 0, 0);
    editor_row->setSpacing(0);

    text_shoken = new TextBox(5, 8, editor_frame);
    text_shoken->setObjectName(QStringLiteral("text_shoken"));
    text_shoken->setAccessibleName(QStringLiteral("所見"));
    text_shoken->setFont(mono_font(current_font_size));

    btn_save_side = make_colored_button(editor_frame, QStringLiteral("💾\n現\n在\nの\n所\n見\nを\n保\n存"),
                                        QStringLiteral("btn_save_side"),
                                        {COLOR_PRIMARY, QStringLiteral("white"), ui_font(10, true), 15, kDefaultButtonPadY});
    // The button stands as high as the editor frame.
    btn_save_side->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    editor_row->addWidget(text_shoken, 1);
    editor_row->addSpacing(8);
    editor_row->addWidget(btn_save_side);
    into->addWidget(editor_frame);
    into->addSpacing(4);

    counter_frame = new QFrame;
    counter_frame->setObjectName(QStringLiteral("counter_frame"));
    counter_frame->setProperty("frame", true);
    auto* counter_row = new QHBoxLayout(counter_frame);
    counter_row->setContentsMargins(0, 0, 0, 0);
    counter_row->setSpacing(0);
    lbl_char_count = new QLabel(counter::start_text(), counter_frame);
    lbl_char_count->setObjectName(QStringLiteral("lbl_char_count"));
    lbl_char_count->setProperty("themed", true);
    lbl_char_count->setFont(ui_font(9, true));
    set_label_colour(lbl_char_count, QString::fromLatin1(counter::kStartColour));
    counter_row->addSpacing(5);
    counter_row->addWidget(lbl_char_count);
    counter_row->addSpacing(5);
    counter_row->addStretch(1);
    into->addWidget(counter_frame);

    // Any key released in the editor marks the remark changed, and so does every change of
    // its text that the program did not make itself: text committed by an input method,
    // dropped, or pasted with the middle button comes with no key release.
    new KeyReleaseWatch(text_shoken, [this] { run_handler("on_text_modified", [this] { on_text_modified(); }); });
    auto last_text = std::make_shared<QString>();
    connect(text_shoken->document(), &QTextDocument::contentsChange, this, [this, last_text](int, int, int) {
        // contentsChange also reports layout-only changes (input method pre-edit, formats):
        // only a different text counts.
        QString now = editor_text();
        if (now == *last_text) return;
        *last_text = std::move(now);
        if (editor_program_change) return;
        run_handler("on_text_modified", [this] { on_text_modified(); });
    });

    connect(btn_save_side, &QPushButton::clicked, this,
            [this] { run_handler("save_shoken", [this] { save_shoken(); }); });
}

void KarvelV7_5::on_text_modified() {
    is_changed = true;
    refresh_char_count();
}

void KarvelV7_5::refresh_char_count() {
    const counter::Look look =
        counter::char_count_look(editor_text(), scale_min_len->value(), scale_max_len->value());
    lbl_char_count->setText(look.text);
    set_label_colour(lbl_char_count, look.colour);
}

void KarvelV7_5::check_unsaved_wrapper(void (KarvelV7_5::*step)()) {
    if (is_changed &&
        !dialogs().question(this, QStringLiteral("確認"),
                            QStringLiteral("現在の児童の所見が変更されていますが、保存されていません。\n"
                                           "保存せずに他の児童へ切り替えますか？"))) {
        restore_comboboxes();
        return;
    }
    (this->*step)();
}

void KarvelV7_5::restore_comboboxes() {
    if (current_student_idx_baked) set_combo_position(combo_student, *current_student_idx_baked);
    if (current_subject_idx_baked) set_combo_position(combo_subject, *current_subject_idx_baked);
}

void KarvelV7_5::on_student_change() {
    current_student_idx_baked = combo_position(combo_student);
    is_changed = false;
    complete_switch(*this);
}

void KarvelV7_5::on_subject_change() {
    current_subject_idx_baked = combo_position(combo_subject);
    is_changed = false;
    complete_switch(*this);
}

void KarvelV7_5::load_saved_shoken() {
    const auto student_id = current_class_students.value().at(size_t(combo_position(combo_student))).id;
    const auto subject_id = subjects.at(size_t(combo_position(combo_subject))).id;
    set_editor_text(QString());
    if (const auto text = remarks::load(db_path(), student_id, subject_id)) set_editor_text(*text);
    remark_loaded = true;
    is_changed = false;
    refresh_char_count();
}

void KarvelV7_5::save_shoken() {
    const int student_pos = combo_position(combo_student);
    const int subject_pos = combo_position(combo_subject);
    if (student_pos == -1 || subject_pos == -1) {
        dialogs().warning(this, QStringLiteral("注意"), QStringLiteral("児童名と教科を選択してください。"));
        return;
    }
    const auto& students = current_class_students.value();
    const auto student_id = students.at(size_t(student_pos)).id;
    const auto subject_id = subjects.at(size_t(subject_pos)).id;
    const QString text = trim_text(editor_text());
    // An empty editor that holds no loaded remark (after the class's last save, or after a
    // failed load) must not erase the remark saved before.
    if (!remark_loaded && text.isEmpty()) return;

    remarks::save(db_path(), student_id, subject_id, text);
    is_changed = false;

    const int next = student_pos + 1;
    if (next < int(students.size())) {
        const QString next_name = students[size_t(next)].name;
        set_combo_position(combo_student, next);
        on_student_change();
        setWindowTitle(QStringLiteral("特別支援学級 所見作成支援システム - 【保存済】次は ") + next_name +
                       QStringLiteral(" さん"));
    } else {
        set_editor_text(QString());
        setWindowTitle(BASE_TITLE);
        refresh_char_count();
        dialogs().information(this, QStringLiteral("完了"),
                              QStringLiteral("このクラスの全員の所見保存が完了しました！お疲れ様でした！"));
    }
}

void KarvelV7_5::set_editor_text(const QString& text) {
    {
        const QScopedValueRollback<bool> program_change(editor_program_change, true);
        set_box_text(text_shoken, text);
    }
    remark_loaded = false;
}

void KarvelV7_5::insert_into_editor(const QString& text) { insert_beside_selection(text_shoken, text); }

QString KarvelV7_5::editor_text() const { return text_shoken->raw_text(); }
