/*
 * Builds the program's window. It first applies the theme and loads the catalogue and settings,
 * then stacks the font-size bar above a two-tab notebook. Builders defined elsewhere fill the tabs
 * and the context menu. The class lists are filled last, once their boxes exist. The shared font
 * and widget factories live here, as does the exception boundary that every event handler runs
 * through.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

#include "app/theme.h"
#include "store/credential_store.h"

const QString KarvelV7_5::BASE_TITLE = QStringLiteral("特別支援学級 所見作成支援システム - AI Assistant v7.5");

KarvelV7_5::KarvelV7_5(const Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("KarvelV7_5"));
    setWindowTitle(BASE_TITLE);
    resize(1150, 850);
    current_font_size = 11;
    is_changed = false;
    apply_theme();

    // load_meta_data fills classes, subjects, all_students, folder_path and api_key from the data
    // file and the credential store before any widget is built.
    load_meta_data();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    create_top_utility_bar();
    if (frame_top_bar) root->addWidget(frame_top_bar);

    notebook = new QTabWidget(this);
    notebook->setObjectName(QStringLiteral("notebook"));
    notebook->setAccessibleName(QStringLiteral("タブ"));
    notebook->setDocumentMode(false);
    notebook->tabBar()->setDrawBase(false);
    notebook->tabBar()->setExpanding(false);
    // The theme draws the tab captions in this font; given to the bar as well, the bar no
    // longer measures each caption first in the toolkit's default font, which has no Japanese
    // and so costs a fallback font search and a second set of glyphs at every start.
    notebook->tabBar()->setFont(ui_font(10, true));
    auto* notebook_holder = new QVBoxLayout;
    notebook_holder->setContentsMargins(10, 0, 10, 10);
    notebook_holder->addWidget(notebook);
    // A stretch factor of 1 gives the notebook all the height the bar does not use. The holder's
    // margins inset the notebook by 10 px on the sides and at the bottom.
    root->addLayout(notebook_holder, 1);

    tab_main = new QWidget;
    tab_main->setObjectName(QStringLiteral("tab_main"));
    tab_master = new QWidget;
    tab_master->setObjectName(QStringLiteral("tab_master"));
    // The "frame" property matches the theme rule that paints these pages white.
    for (QWidget* tab : {tab_main, tab_master}) tab->setProperty("frame", true);
    notebook->addTab(tab_main, QStringLiteral(" 📝 所見の作成・編集 "));
    notebook->addTab(tab_master, QStringLiteral(" ⚙️ クラス・名簿の初期設定 "));
    notebook->setCurrentIndex(0);

    // The builders fill tab_main and tab_master, so both tabs must be created first.
    // update_class_comboboxes runs after every builder because it needs their combo boxes.
    create_main_tab_widgets();
    create_master_tab_widgets();
    create_context_menu();
    update_class_comboboxes();
}

KarvelV7_5::~KarvelV7_5() = default;

void KarvelV7_5::apply_theme() {
    // Requests for MONO_FAMILY fall back to these two families, in order, where that family is not
    // installed.
    QFont::insertSubstitutions(QString::fromLatin1(MONO_FAMILY),
                               {QStringLiteral("IPAGothic"), QStringLiteral("BIZ UDGothic")});
    // Fusion is installed only when a different style is active. Otherwise the new style object is
    // deleted, because only a style handed to setStyle becomes owned by the application.
    if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(fusion);
        else
            delete fusion;
    }
    setAutoFillBackground(true);
    // The sheet is built from this window's palette members, which are already initialised when
    // the constructor body runs.
    setStyleSheet(theme::style_sheet(*this));
}

void KarvelV7_5::load_meta_data() {
    store::load_meta_data(db_path(), credentials(), classes, subjects, all_students, folder_path,
                          api_key);
}

QFont KarvelV7_5::ui_font(int pointSize, bool bold) const {
    QFont font(FONT_FAMILY, pointSize);
    font.setBold(bold);
    return font;
}

// The Monospace hint lets font matching choose a fixed-width face when neither MONO_FAMILY nor its
// substitutes are available.
QFont KarvelV7_5::mono_font(int pointSize) const {
    QFont font(QString::fromLatin1(MONO_FAMILY), pointSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QLabel* KarvelV7_5::make_label(const QString& text, QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(text, parent);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    label->setFont(ui_font(10));
    // The "themed" property selects the theme's white-background label rule.
    label->setProperty("themed", true);
    return label;
}

QGroupBox* KarvelV7_5::make_section(const QString& caption, QWidget* parent,
                                    const QString& objectName, int padding) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(objectName);
    // Captions may carry padding spaces, so the accessible name is trimmed.
    box->setAccessibleName(caption.trimmed());
    box->setProperty("padding", padding);
    return box;
}

void KarvelV7_5::run_handler(const char* name, const std::function<void()>& handler) {
    // Standard exceptions are reported with their message, and anything else is reported by
    // handler name only. Nothing is rethrown, so control returns to the event loop.
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Exception in handler %s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "Exception in handler %s\n", name);
    }
}
