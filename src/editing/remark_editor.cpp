#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/widgets.h"

void KarvelV7_5::create_edit_section(QVBoxLayout* into) {
    text_shoken = new TextBox(5, 8);
    text_shoken->setObjectName(QStringLiteral("text_shoken"));
    text_shoken->setAccessibleName(QStringLiteral("所見"));
    text_shoken->setFont(mono_font(current_font_size));
    into->addWidget(text_shoken);
}
void KarvelV7_5::on_text_modified() {}
void KarvelV7_5::refresh_char_count() {}
void KarvelV7_5::check_unsaved_wrapper(void (KarvelV7_5::*step)()) { (this->*step)(); }
void KarvelV7_5::restore_comboboxes() {}
void KarvelV7_5::on_student_change() { on_select_change(); }
void KarvelV7_5::on_subject_change() { on_select_change(); }
void KarvelV7_5::load_saved_shoken() {}
void KarvelV7_5::save_shoken() {}
void KarvelV7_5::set_editor_text(const QString& text) { set_box_text(text_shoken, text); }
void KarvelV7_5::insert_into_editor(const QString& text) { insert_beside_selection(text_shoken, text); }
QString KarvelV7_5::editor_text() const { return text_shoken->raw_text(); }
