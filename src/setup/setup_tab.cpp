// The setup tab: reference folder, roster and API-key sections, and the folder and key commands.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/widgets.h"
#include "setup/masked_entry.h"
#include "setup/settings.h"
#include "store/credential_store.h"

namespace {

// One row of a setting: the entry fills the row up to the button at its right end; 5 px
// around each of them and 5 px above and below the row.
QHBoxLayout* add_setting_row(QVBoxLayout* section, QLineEdit* entry, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    // Stretch 1 against 0 gives all spare width to the entry, so the button keeps its natural size
    // at the right end of the row.
    row->addWidget(entry, 1);
    row->addWidget(button, 0);
    section->addLayout(row);
    return row;
}

}  // namespace

void KarvelV7_5::create_master_tab_widgets() {
    // The three sections stack from top to bottom in tab_master with 20 px between them, and each
    // section gets its own vertical layout with 12 px margins.
    auto* tab = new QVBoxLayout(tab_master);
    tab->setContentsMargins(20, 10, 20, 10);
    tab->setSpacing(20);

    frame_folder = make_section(QStringLiteral(" 📂 文例集資料フォルダの設定 "), tab_master,
                                QStringLiteral("frame_folder"), 12);
    auto* folder_layout = new QVBoxLayout(frame_folder);
    folder_layout->setContentsMargins(12, 12, 12, 12);
    folder_layout->setSpacing(0);
    entry_folder_path = new QLineEdit(frame_folder);
    entry_folder_path->setObjectName(QStringLiteral("entry_folder_path"));
    entry_folder_path->setAccessibleName(QStringLiteral("文例集資料フォルダ"));
    entry_folder_path->setFont(mono_font(10));
    // The entry is filled once here from folder_path, and afterwards it changes only through
    // select_folder_path.
    entry_folder_path->setText(folder_path);
    btn_select_folder = make_themed_button(frame_folder, QStringLiteral("フォルダを選択"),
                                           QStringLiteral("btn_select_folder"));
    add_setting_row(folder_layout, entry_folder_path, btn_select_folder);
    tab->addWidget(frame_folder);

    frame_roster = make_section(QStringLiteral(" ⚙️ 学級・児童の名簿管理 "), tab_master,
                                QStringLiteral("frame_roster"), 12);
    auto* roster_layout = new QVBoxLayout(frame_roster);
    roster_layout->setContentsMargins(12, 12, 12, 12);
    roster_layout->setSpacing(0);
    // create_roster_section takes its widgets' parent from into->parentWidget(), so roster_layout
    // must already be installed on frame_roster, as the constructor above does.
    create_roster_section(roster_layout);
    tab->addWidget(frame_roster);

    frame_api = make_section(QStringLiteral(" 🔑 Gemini AI 接続設定（先生個人のAPIキー） "), tab_master,
                             QStringLiteral("frame_api"), 12);
    auto* api_layout = new QVBoxLayout(frame_api);
    api_layout->setContentsMargins(12, 12, 12, 12);
    api_layout->setSpacing(0);
    // Each character shows as "*", and copy or cut puts only asterisks on the clipboard, so the
    // key itself never leaves the field that way.
    auto* key_entry = new MaskedEntry(frame_api);
    key_entry->setObjectName(QStringLiteral("entry_api_key"));
    key_entry->setAccessibleName(QStringLiteral("先生個人のAPIキー"));
    key_entry->setFont(mono_font(10));
    key_entry->setText(api_key);
    entry_api_key = key_entry;
    btn_save_api_key = make_themed_button(frame_api, QStringLiteral("APIキーを保存"),
                                          QStringLiteral("btn_save_api_key"));
    add_setting_row(api_layout, entry_api_key, btn_save_api_key);
    tab->addWidget(frame_api);

    // The trailing stretch keeps the sections at their natural heights at the top of the tab
    // instead of spreading them out.
    tab->addStretch(1);

    connect(btn_select_folder, &QPushButton::clicked, this,
            [this] { run_handler("select_folder_path", [this] { select_folder_path(); }); });
    connect(btn_save_api_key, &QPushButton::clicked, this,
            [this] { run_handler("save_api_key", [this] { save_api_key(); }); });
}

void KarvelV7_5::select_folder_path() {
    const QString path = dialogs().existing_directory(this);
    // An empty path returns before the entry, folder_path or the data file is touched.
    if (path.isEmpty()) return;
    // The entry, then the member, then the data file are updated; if store_folder_path throws, the
    // entry and folder_path already hold the new path for this run.
    entry_folder_path->setText(path);
    folder_path = path;
    setup::store_folder_path(db_path(), path);
}

void KarvelV7_5::save_api_key() {
    // The key is trimmed, and an empty entry leaves both api_key and every stored copy unchanged.
    const QString key = trim_text(entry_api_key->text());
    if (key.isEmpty()) return;
    if (!credentials().write(key)) {
        // No credential store to keep it: the key serves this run only and goes into no file,
        // so the teacher can still work and knows to save it again next time.
        api_key = key;
        dialogs().warning(this, QStringLiteral("注意"),
                          QStringLiteral("APIキーを安全な保管場所に保存できませんでした。\n"
                                         "このキーは今回の起動中のみ使用します。"));
        return;
    }
    // The config row is removed only after the credential store has accepted the key; if this
    // delete throws, api_key keeps its old value even though the new key is already stored.
    setup::delete_config_api_key(db_path());
    api_key = key;
    dialogs().information(this, QStringLiteral("完了"),
                          QStringLiteral("先生個人のAPIキーを安全に保存しました。"));
}
