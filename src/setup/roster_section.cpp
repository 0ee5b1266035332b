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

}  // namespace

void KarvelV7_5::create_roster_section(QVBoxLayout* into) {
    QWidget* section = into->parentWidget();

    entry_new_class = make_roster_entry(section, QStringLiteral("entry_new_class"), QStringLiteral("クラス名"), 12);
    entry_new_teacher =
        make_roster_entry(section, QStringLiteral("entry_new_teacher"), QStringLiteral("担任名"), 12);
    btn_add_class = make_themed_button(section, QStringLiteral("クラスを登録"), QStringLiteral("btn_add_class"));

    // Class row: 5 px around labels and entries, 10 px beside the button, 5 px above and below.
    auto* class_row = new QHBoxLayout;
    class_row->setContentsMargins(5, 5, 0, 5);
    class_row->setSpacing(0);
    class_row->addWidget(make_label(QStringLiteral("クラス名:"), section));
    class_row->addSpacing(10);
    class_row->addWidget(entry_new_class);
    class_row->addSpacing(10);
    class_row->addWidget(make_label(QStringLiteral("担任名:"), section));
    class_row->addSpacing(10);
    class_row->addWidget(entry_new_teacher);
    class_row->addSpacing(15);
    class_row->addWidget(btn_add_class);
    class_row->addSpacing(10);
    class_row->addStretch(1);
    into->addLayout(class_row);

    combo_master_class =
        make_combo(section, QStringLiteral("combo_master_class"), QStringLiteral("所属クラス"), 15);
    entry_new_student =
        make_roster_entry(section, QStringLiteral("entry_new_student"), QStringLiteral("新しい児童名"), 15);
    btn_add_student = make_themed_button(section, QStringLiteral("児童を登録"), QStringLiteral("btn_add_student"));

    // Pupil row: the same spacing across, 10 px above and below.
    auto* pupil_row = new QHBoxLayout;
    pupil_row->setContentsMargins(5, 10, 0, 10);
    pupil_row->setSpacing(0);
    pupil_row->addWidget(make_label(QStringLiteral("所属クラス:"), section));
    pupil_row->addSpacing(10);
    pupil_row->addWidget(combo_master_class);
    pupil_row->addSpacing(10);
    pupil_row->addWidget(make_label(QStringLiteral("児童名:"), section));
    pupil_row->addSpacing(10);
    pupil_row->addWidget(entry_new_student);
    pupil_row->addSpacing(15);
    pupil_row->addWidget(btn_add_student);
    pupil_row->addSpacing(10);
    pupil_row->addStretch(1);
    into->addLayout(pupil_row);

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
