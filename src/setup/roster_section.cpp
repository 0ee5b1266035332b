// The roster section of the setup tab: registering classes with their teacher, and pupils in
// a class, then reloading the catalogue and refreshing what the main tab shows of it.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/widgets.h"
#include "setup/roster.h"

namespace {

// An entry with the toolkit's default font, `chars` characters wide.
QLineEdit* make_roster_entry(QWidget* parent, const QString& objectName, const QString& accessibleName,
                             int chars) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(objectName);
    entry->setAccessibleName(accessibleName);
    set_width_chars(entry, chars);
    return entry;
}

// One row of the section: label, field, label, field, button, side by side from the left with
// 5 px around labels and fields and 10 px beside the button; `marginY` px above and below.
void add_roster_row(QVBoxLayout* into, int marginY, QLabel* firstLabel, QWidget* first, QLabel* secondLabel,
                    QWidget* second, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, marginY, 0, marginY);
    row->setSpacing(0);
    row->addWidget(firstLabel);
    row->addSpacing(10);
    row->addWidget(first);
    row->addSpacing(10);
    row->addWidget(secondLabel);
    row->addSpacing(10);
    row->addWidget(second);
    row->addSpacing(15);
    row->addWidget(button);
    row->addSpacing(10);
    row->addStretch(1);
    into->addLayout(row);
}

}  // namespace

void KarvelV7_5::create_roster_section(QVBoxLayout* into) {
    QWidget* section = into->parentWidget();

    entry_new_class = make_roster_entry(section, QStringLiteral("entry_new_class"), QStringLiteral("クラス名"), 12);
    entry_new_teacher =
        make_roster_entry(section, QStringLiteral("entry_new_teacher"), QStringLiteral("担任名"), 12);
    btn_add_class = make_themed_button(section, QStringLiteral("クラスを登録"), QStringLiteral("btn_add_class"));
    add_roster_row(into, 5, make_label(QStringLiteral("クラス名:"), section), entry_new_class,
                   make_label(QStringLiteral("担任名:"), section), entry_new_teacher, btn_add_class);

    combo_master_class =
        make_combo(section, QStringLiteral("combo_master_class"), QStringLiteral("所属クラス"), 15);
    entry_new_student =
        make_roster_entry(section, QStringLiteral("entry_new_student"), QStringLiteral("新しい児童名"), 15);
    btn_add_student = make_themed_button(section, QStringLiteral("児童を登録"), QStringLiteral("btn_add_student"));
    add_roster_row(into, 10, make_label(QStringLiteral("所属クラス:"), section), combo_master_class,
                   make_label(QStringLiteral("児童名:"), section), entry_new_student, btn_add_student);

    // Picking a class here runs nothing: add_student reads the choice when it runs.
    connect(btn_add_class, &QPushButton::clicked, this, [this] { run_handler("add_class", [this] { add_class(); }); });
    connect(btn_add_student, &QPushButton::clicked, this,
            [this] { run_handler("add_student", [this] { add_student(); }); });
}

void KarvelV7_5::add_class() {
    const QString name = trim_text(entry_new_class->text());
    const QString teacher = trim_text(entry_new_teacher->text());
    if (name.isEmpty() || teacher.isEmpty()) return;
    setup::insert_class(db_path(), name, teacher);
    entry_new_class->clear();
    entry_new_teacher->clear();
    load_meta_data();
    update_class_comboboxes();
}

void KarvelV7_5::add_student() {
    const int pos = combo_position(combo_master_class);
    const QString name = trim_text(entry_new_student->text());
    if (pos < 0 || pos >= int(classes.size()) || name.isEmpty()) return;
    setup::insert_student(db_path(), classes[size_t(pos)].id, name);
    entry_new_student->clear();
    load_meta_data();
    // The main tab's own class is shown afresh, without the unsaved-changes guard.
    on_class_change();
}
