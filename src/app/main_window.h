#pragma once
// The program's one window. Its handlers are its methods; each subsystem defines its group
// of them in its own folder (editing/, templates/, assistant/, setup/, export/).

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "store/catalogue.h"
#include "store/db.h"

class QBoxLayout;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class AiTransport;
class CredentialStore;
class Desktop;
class Dialogs;
class LengthSlider;
class TemplateListModel;
class TextBox;

// What the window talks to outside itself. None of it is owned by the window.
struct Services {
    QString db_path = QString::fromLatin1(store::kDataFileName);
    Dialogs* dialogs = nullptr;
    Desktop* desktop = nullptr;
    CredentialStore* credentials = nullptr;
    AiTransport* ai = nullptr;

    static Services over(const QString& dbPath, Dialogs& dialogs, Desktop& desktop, CredentialStore& credentials,
                         AiTransport& ai) {
        return {dbPath, &dialogs, &desktop, &credentials, &ai};
    }
};

class KarvelV7_5 : public QWidget {
    Q_OBJECT

public:
    explicit KarvelV7_5(const Services& services, QWidget* parent = nullptr);
    ~KarvelV7_5() override;

    static const QString BASE_TITLE;

    // Palette and fonts.
    const QString COLOR_PRIMARY = QStringLiteral("#2C3E50");
    const QString COLOR_SECONDARY = QStringLiteral("#18BC9C");
    const QString COLOR_BG = QStringLiteral("#F8F9FA");
    const QString COLOR_AI = QStringLiteral("#8E44AD");
    const QString FONT_FAMILY = QStringLiteral("BIZ UDPGothic");
    static constexpr const char* MONO_FAMILY = "MS Gothic";

    int current_font_size = 11;
    bool is_changed = false;

    QTabWidget* notebook = nullptr;
    QWidget* tab_main = nullptr;
    QWidget* tab_master = nullptr;

    // Catalogue and settings (store/).
    std::vector<store::ClassRow> classes;
    std::vector<store::SubjectRow> subjects;
    std::vector<store::StudentRow> all_students;
    QString folder_path;
    QString api_key;
    void load_meta_data();

    // Text-size bar (app/font_size_bar.cpp).
    QFrame* frame_top_bar = nullptr;
    QLabel* lbl_font_size = nullptr;
    QPushButton* btn_font_increase = nullptr;
    QPushButton* btn_font_decrease = nullptr;
    void create_top_utility_bar();
    void increase_font_size();
    void decrease_font_size();
    void apply_font_size();

    // Context menu of the text fields (app/context_menu.cpp).
    QMenu* context_menu = nullptr;
    QWidget* active_widget = nullptr;
    void create_context_menu();
    void show_context_menu(QWidget* field, const QPoint& globalPos);
    void menu_copy();
    void menu_paste();
    void menu_select_all();
    // The fields that offer the menu, in order, and the entries that share the display selection.
    QList<QWidget*> context_menu_fields() const;
    QList<QLineEdit*> display_selection_entries() const;
    // The field (an entry or the template list) that holds the display selection, if any.
    QWidget* display_selection_owner = nullptr;
    void claim_display_selection(QWidget* owner);
    QString display_selection_text() const;

    // Main tab frame and selection bar (editing/selection_bar.cpp).
    QGroupBox* frame_select = nullptr;
    QWidget* frame_split = nullptr;
    QGroupBox* frame_templates = nullptr;
    QGroupBox* frame_ai = nullptr;
    QGroupBox* frame_edit = nullptr;
    QComboBox* combo_class = nullptr;
    QComboBox* combo_student = nullptr;
    QComboBox* combo_subject = nullptr;
    QPushButton* btn_save_top = nullptr;
    QPushButton* btn_export = nullptr;
    std::optional<std::vector<store::StudentRow>> current_class_students;
    void create_main_tab_widgets();
    void update_class_comboboxes();
    void on_class_change();
    void on_select_change();

    // Remark editor (editing/remark_editor.cpp).
    TextBox* text_shoken = nullptr;
    QPushButton* btn_save_side = nullptr;
    QFrame* counter_frame = nullptr;
    QLabel* lbl_char_count = nullptr;
    std::optional<int> current_student_idx_baked;
    std::optional<int> current_subject_idx_baked;
    // True while the editor holds the remark loaded for the chosen pupil and subject; false
    // once the program has emptied or replaced it otherwise (class pick, save of the last
    // pupil, a failed load or switch).
    bool remark_loaded = false;
    // True while the program itself changes the editor text: such changes never mark the
    // remark changed.
    bool editor_program_change = false;
    void create_edit_section(QVBoxLayout* into);
    void on_text_modified();
    void refresh_char_count();
    void check_unsaved_wrapper(void (KarvelV7_5::*step)());
    void restore_comboboxes();
    void on_student_change();
    void on_subject_change();
    void load_saved_shoken();
    void save_shoken();
    // The program's own change of the whole editor text (loading, emptying): never marks the
    // remark changed; the cursor ends at the end of the text.
    void set_editor_text(const QString& text);
    // Inserts at the editor's cursor beside any selection (templates, proposals, pastes);
    // the caller then runs on_text_modified.
    void insert_into_editor(const QString& text);
    // The editor's whole content exactly as typed (untrimmed).
    QString editor_text() const;

    // Target length range (editing/length_range.cpp).
    LengthSlider* scale_min_len = nullptr;
    LengthSlider* scale_max_len = nullptr;
    void create_length_row(QVBoxLayout* into);
    void control_min_scale(int value);
    void control_max_scale(int value);

    // Template library (templates/template_library.cpp).
    QLineEdit* entry_search = nullptr;
    QLineEdit* entry_new_template = nullptr;
    QListView* listbox_templates = nullptr;
    TemplateListModel* template_model = nullptr;
    QPushButton* btn_search = nullptr;
    QPushButton* btn_clear_search = nullptr;
    QPushButton* btn_web_templates = nullptr;
    QPushButton* btn_reference_folder = nullptr;
    QPushButton* btn_add_template = nullptr;
    void create_template_section(QVBoxLayout* into);
    void refresh_templates();
    void clear_search();
    void insert_template();
    void add_template();
    void open_web_templates();
    void open_reference_folder();

    // AI assistant (assistant/ai_panel.cpp).
    TextBox* text_ai_input = nullptr;
    TextBox* text_ai_output = nullptr;
    QComboBox* combo_tone = nullptr;
    QPushButton* btn_generate = nullptr;
    QPushButton* btn_insert_ai = nullptr;
    void create_ai_section(QVBoxLayout* into);
    void generate_ai_shoken();
    void insert_ai_output();

    // Setup tab (setup/setup_tab.cpp, setup/roster_section.cpp).
    QGroupBox* frame_folder = nullptr;
    QGroupBox* frame_roster = nullptr;
    QGroupBox* frame_api = nullptr;
    QLineEdit* entry_folder_path = nullptr;
    QLineEdit* entry_api_key = nullptr;
    QLineEdit* entry_new_class = nullptr;
    QLineEdit* entry_new_teacher = nullptr;
    QLineEdit* entry_new_student = nullptr;
    QComboBox* combo_master_class = nullptr;
    QPushButton* btn_select_folder = nullptr;
    QPushButton* btn_save_api_key = nullptr;
    QPushButton* btn_add_class = nullptr;
    QPushButton* btn_add_student = nullptr;
    void create_master_tab_widgets();
    void create_roster_section(QVBoxLayout* into);
    void select_folder_path();
    void save_api_key();
    void add_class();
    void add_student();

    // Workbook export (export/export_handler.cpp).
    void export_to_excel();

    // Fonts of the program's own widget groups.
    QFont ui_font(int pointSize, bool bold = false) const;   // FONT_FAMILY
    QFont mono_font(int pointSize) const;                    // "MS Gothic"
    // A themed label (white, FONT_FAMILY 10 unless a font is given).
    QLabel* make_label(const QString& text, QWidget* parent, const QString& objectName = QString());
    // A captioned section.
    QGroupBox* make_section(const QString& caption, QWidget* parent, const QString& objectName,
                            int padding);

    // Runs a handler at the boundary of an event: an exception is written to standard error
    // and the event ends there, the program goes on.
    void run_handler(const char* name, const std::function<void()>& handler);

    const Services& services() const { return services_; }
    const QString& db_path() const { return services_.db_path; }
    Dialogs& dialogs() const { return *services_.dialogs; }
    Desktop& desktop() const { return *services_.desktop; }
    CredentialStore& credentials() const { return *services_.credentials; }
    AiTransport& ai() const { return *services_.ai; }

private:
    void apply_theme();
    Services services_;
};
