// The template library: the per-subject list of stock sentences, its search, insertion by a
// double-click, registration of new sentences, and the two buttons that open outside material.

#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/desktop.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "templates/template_list_model.h"
#include "templates/template_queries.h"
#include "templates/template_widgets.h"
#include "templates/web_search.h"

namespace {

// A row of the section: `marginX` px at both ends, `marginY` px above and below, `spacing` px
// between neighbours.
QHBoxLayout* make_row(QVBoxLayout* into, int marginY, int marginX, int spacing) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(marginX, marginY, marginX, marginY);
    row->setSpacing(spacing);
    into->addLayout(row);
    return row;
}

}  // namespace

void KarvelV7_5::create_template_section(QVBoxLayout* into) {
    QWidget* section = into->parentWidget();

    // 1. Search row: the field takes the width that the buttons leave.
    QHBoxLayout* search_row = make_row(into, 2, 2, 4);
    entry_search = new CharWidthEntry(20, section);
    entry_search->setObjectName(QStringLiteral("entry_search"));
    entry_search->setAccessibleName(QStringLiteral("検索語"));
    entry_search->setFont(mono_font(10));
    btn_search = make_themed_button(section, QStringLiteral("検索"), QStringLiteral("btn_search"), 6);
    btn_clear_search = make_themed_button(section, QStringLiteral("クリア"), QStringLiteral("btn_clear_search"), 6);
    btn_web_templates = make_themed_button(section, QStringLiteral("💡 ネット文例"), QStringLiteral("btn_web_templates"));
    // No padding of its own: the plain button's default inner padding (about 3 mm across, 1 mm down).
    btn_reference_folder = make_colored_button(section, QStringLiteral("📂 自校資料"), QStringLiteral("btn_reference_folder"),
                                               {QStringLiteral("#34495E"), QStringLiteral("white"), ui_font(8, true), kDefaultButtonPadX, kDefaultButtonPadY});
    search_row->addWidget(entry_search, 1);
    search_row->addWidget(btn_search);
    search_row->addWidget(btn_clear_search);
    search_row->addWidget(btn_web_templates);
    search_row->addWidget(btn_reference_folder);

    // 2. List row: fills the rest of the section and grows with it.
    QHBoxLayout* list_row = make_row(into, 5, 0, 0);
    template_model = new TemplateListModel(this);
    auto* list = new TemplateListView(5, 20, section);
    listbox_templates = list;
    listbox_templates->setObjectName(QStringLiteral("listbox_templates"));
    listbox_templates->setAccessibleName(QStringLiteral("文例一覧"));
    listbox_templates->setFont(mono_font(10));
    listbox_templates->setStyleSheet(
        QStringLiteral("QListView#listbox_templates { background-color: #F8F9FA; }"));
    // Set once: the model and its selection model stay for the whole run (the context menu's
    // selection bookkeeping follows this selection model).
    listbox_templates->setModel(template_model);
    listbox_templates->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list_row->addWidget(listbox_templates, 1);
    into->setStretchFactor(list_row, 1);

    // 3. Registration row: the field takes the width that the button leaves.
    QHBoxLayout* add_row = make_row(into, 2, 2, 4);
    entry_new_template = new CharWidthEntry(20, section);
    entry_new_template->setObjectName(QStringLiteral("entry_new_template"));
    entry_new_template->setAccessibleName(QStringLiteral("新しい文例"));
    entry_new_template->setFont(mono_font(10));
    btn_add_template = make_themed_button(section, QStringLiteral("文例を登録"), QStringLiteral("btn_add_template"));
    add_row->addWidget(entry_new_template, 1);
    add_row->addWidget(btn_add_template);

    // Only the buttons and the double-click start anything: Enter in either field does nothing.
    connect(btn_search, &QPushButton::clicked, this,
            [this] { run_handler("refresh_templates", [this] { refresh_templates(); }); });
    connect(btn_clear_search, &QPushButton::clicked, this,
            [this] { run_handler("clear_search", [this] { clear_search(); }); });
    connect(btn_web_templates, &QPushButton::clicked, this,
            [this] { run_handler("open_web_templates", [this] { open_web_templates(); }); });
    connect(btn_reference_folder, &QPushButton::clicked, this,
            [this] { run_handler("open_reference_folder", [this] { open_reference_folder(); }); });
    connect(btn_add_template, &QPushButton::clicked, this,
            [this] { run_handler("add_template", [this] { add_template(); }); });
    connect(list, &TemplateListView::left_double_clicked, this,
            [this] { run_handler("insert_template", [this] { insert_template(); }); });
}

void KarvelV7_5::refresh_templates() {
    const int position = combo_position(combo_subject);
    const QString word = trim_text(entry_search->text());
    // Emptied first: when the data file fails, the list stays empty.
    template_model->clear();
    std::optional<std::int64_t> subject_id;
    if (position >= 0 && position < int(subjects.size())) subject_id = subjects[size_t(position)].id;
    template_model->set_rows(templates::query_templates(db_path(), subject_id, word));
}

void KarvelV7_5::clear_search() {
    entry_search->clear();
    refresh_templates();
}

void KarvelV7_5::insert_template() {
    const QModelIndexList selected = listbox_templates->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    const templates::ListRow* row = template_model->row_at(selected.first().row());
    if (!row || row->kind != templates::RowKind::Template) return;
    insert_into_editor(row->stored);
    on_text_modified();
}

void KarvelV7_5::add_template() {
    const int position = combo_position(combo_subject);
    const QString text = trim_text(entry_new_template->text());
    if (position < 0 || position >= int(subjects.size()) || text.isEmpty()) return;
    templates::insert_template(db_path(), subjects[size_t(position)].id, text);
    entry_new_template->clear();
    refresh_templates();
}

void KarvelV7_5::open_web_templates() {
    // Whether a browser could be started is not looked at.
    desktop().open_url(templates::web_search_address());
}

void KarvelV7_5::open_reference_folder() {
    if (folder_path.isEmpty() || !QFileInfo::exists(folder_path)) return;
    if (!desktop().open_path(folder_path))
        throw std::runtime_error("the desktop could not open " + folder_path.toStdString());
}
