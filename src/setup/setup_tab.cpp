// The setup tab: reference folder, roster and API-key sections.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/widgets.h"

void KarvelV7_5::create_master_tab_widgets() {
    auto* tab = new QVBoxLayout(tab_master);
    tab->setContentsMargins(20, 10, 20, 10);
    tab->setSpacing(20);

    frame_folder = make_section(QStringLiteral(" 📂 文例集資料フォルダの設定 "), tab_master,
                                QStringLiteral("frame_folder"), 12);
    auto* folder_layout = new QVBoxLayout(frame_folder);
    folder_layout->setContentsMargins(12, 12, 12, 12);
    tab->addWidget(frame_folder);

    frame_roster = make_section(QStringLiteral(" ⚙️ 学級・児童の名簿管理 "), tab_master,
                                QStringLiteral("frame_roster"), 12);
    auto* roster_layout = new QVBoxLayout(frame_roster);
    roster_layout->setContentsMargins(12, 12, 12, 12);
    roster_layout->setSpacing(0);
    create_roster_section(roster_layout);
    tab->addWidget(frame_roster);

    frame_api = make_section(QStringLiteral(" 🔑 Gemini AI 接続設定（先生個人のAPIキー） "), tab_master,
                             QStringLiteral("frame_api"), 12);
    auto* api_layout = new QVBoxLayout(frame_api);
    api_layout->setContentsMargins(12, 12, 12, 12);
    tab->addWidget(frame_api);

    tab->addStretch(1);
}

void KarvelV7_5::select_folder_path() {}
void KarvelV7_5::save_api_key() {}
