// The main tab's frame and its selection bar: class, pupil and subject, the save and export
// buttons, and the handlers that follow a class pick and a completed pupil/subject switch.

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/widgets.h"

namespace {

// Two sections side by side: each gets the width it asks for, and the width left over is
// shared equally between them.
class SplitFrame : public QWidget {
public:
    SplitFrame(QWidget* left, QWidget* right, int gap, QWidget* parent)
        : QWidget(parent), left_(left), right_(right), gap_(gap) {
        left_->setParent(this);
        right_->setParent(this);
        left_->installEventFilter(this);
        right_->installEventFilter(this);
        setProperty("frame", true);
    }

    // A section whose content asks for another size (a larger font, say) shares anew.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && (watched == left_ || watched == right_)) {
            updateGeometry();
            place();
        }
        return false;
    }

    QSize sizeHint() const override {
        const QSize l = left_->sizeHint();
        const QSize r = right_->sizeHint();
        return {l.width() + r.width() + gap_, std::max(l.height(), r.height())};
    }
    // The frame takes what the other sections leave: when room runs short it gives way
    // rather than pushing the edit section out of its own height.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() {
        const int lw = left_->sizeHint().width();
        const int rw = right_->sizeHint().width();
        const int spare = width() - lw - rw - gap_;
        int left_width = lw + spare / 2;
        if (spare < 0) {
            // Short of room: the section placed first keeps what it asked for, as far as it
            // can, and the other one gives way.
            left_width = std::max(0, std::min(lw, width() - gap_));
        }
        left_->setGeometry(0, 0, left_width, height());
        right_->setGeometry(left_width + gap_, 0, width() - left_width - gap_, height());
    }

    QWidget* left_;
    QWidget* right_;
    int gap_;
};

void add_spacer(QHBoxLayout* row, int px) {
    if (px > 0) row->addSpacing(px);
}

}  // namespace

void KarvelV7_5::create_main_tab_widgets() {
    auto* tab = new QVBoxLayout(tab_main);
    tab->setContentsMargins(15, 5, 15, 5);
    tab->setSpacing(10);

    // 1. Selection section.
    frame_select = make_section(QStringLiteral(" 1. 編集対象の選択と保存・出力 "), tab_main,
                                QStringLiteral("frame_select"), 12);
    auto* row = new QHBoxLayout(frame_select);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(0);

    combo_class = make_combo(frame_select, QStringLiteral("combo_class"), QStringLiteral("クラス"), 10);
    combo_student = make_combo(frame_select, QStringLiteral("combo_student"), QStringLiteral("児童名"), 10);
    combo_subject = make_combo(frame_select, QStringLiteral("combo_subject"),
                               QStringLiteral("教科・カテゴリー"), 20);
    QStringList subject_names;
    for (const auto& s : subjects) subject_names << s.name;
    set_combo_entries(combo_subject, subject_names);

    btn_save_top = make_colored_button(frame_select, QStringLiteral("💾 現在の所見を保存"),
                                       QStringLiteral("btn_save_top"),
                                       {COLOR_PRIMARY, QStringLiteral("white"), ui_font(10, true), 12, 2});
    btn_export = make_colored_button(frame_select, QStringLiteral("📊 Excel出力"), QStringLiteral("btn_export"),
                                     {COLOR_SECONDARY, QStringLiteral("white"), ui_font(10, true), 12, 2});

    add_spacer(row, 5);
    row->addWidget(make_label(QStringLiteral("クラス:"), frame_select));
    add_spacer(row, 10);
    row->addWidget(combo_class);
    add_spacer(row, 15);
    row->addWidget(make_label(QStringLiteral("児童名:"), frame_select));
    add_spacer(row, 15);
    row->addWidget(combo_student);
    add_spacer(row, 15);
    row->addWidget(make_label(QStringLiteral("教科・カテゴリー:"), frame_select));
    add_spacer(row, 15);
    row->addWidget(combo_subject);
    add_spacer(row, 20);
    row->addWidget(btn_save_top);
    add_spacer(row, 20);
    row->addWidget(btn_export);
    add_spacer(row, 5);
    row->addStretch(1);
    tab->addWidget(frame_select);

    // 2. Split frame: template library at the left, AI assistant at the right.
    frame_templates = make_section(QStringLiteral(" 2. 登録済みの定型文例（ダブルクリックで挿入） "), nullptr,
                                   QStringLiteral("frame_templates"), 10);
    auto* templates_layout = new QVBoxLayout(frame_templates);
    templates_layout->setContentsMargins(10, 10, 10, 10);
    templates_layout->setSpacing(0);
    create_template_section(templates_layout);

    frame_ai = make_section(QStringLiteral(" 🤖 Gemini AI 所見アシスタント "), nullptr, QStringLiteral("frame_ai"), 10);
    auto* ai_layout = new QVBoxLayout(frame_ai);
    ai_layout->setContentsMargins(10, 10, 10, 10);
    ai_layout->setSpacing(0);
    create_ai_section(ai_layout);

    frame_split = new SplitFrame(frame_templates, frame_ai, 10, tab_main);
    frame_split->setObjectName(QStringLiteral("frame_split"));
    frame_split->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tab->addWidget(frame_split, 1);

    // 3. Edit section, keeping its own height at the bottom.
    frame_edit = make_section(QStringLiteral(" 3. 所見編集・最終入力欄 "), tab_main, QStringLiteral("frame_edit"), 12);
    auto* edit_layout = new QVBoxLayout(frame_edit);
    edit_layout->setContentsMargins(12, 12, 12, 12);
    edit_layout->setSpacing(0);
    create_edit_section(edit_layout);
    frame_edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tab->addWidget(frame_edit, 0);

    connect(combo_class, &QComboBox::activated, this,
            [this] { run_handler("on_class_change", [this] { on_class_change(); }); });
    connect(combo_student, &QComboBox::activated, this, [this] {
        run_handler("on_student_change", [this] { check_unsaved_wrapper(&KarvelV7_5::on_student_change); });
    });
    connect(combo_subject, &QComboBox::activated, this, [this] {
        run_handler("on_subject_change", [this] { check_unsaved_wrapper(&KarvelV7_5::on_subject_change); });
    });
    connect(btn_save_top, &QPushButton::clicked, this,
            [this] { run_handler("save_shoken", [this] { save_shoken(); }); });
    connect(btn_export, &QPushButton::clicked, this,
            [this] { run_handler("export_to_excel", [this] { export_to_excel(); }); });
}

void KarvelV7_5::update_class_comboboxes() {
    QStringList labels;
    for (const auto& c : classes) labels << c.name + QStringLiteral(" (") + c.teacher_name + QStringLiteral("先生)");
    set_combo_entries(combo_class, labels);
    if (combo_master_class) set_combo_entries(combo_master_class, labels);
}

void KarvelV7_5::on_class_change() {
    const int pos = combo_position(combo_class);
    if (pos < 0 || pos >= int(classes.size())) return;
    const auto class_id = classes[size_t(pos)].id;
    std::vector<store::StudentRow> rows;
    for (const auto& s : all_students)
        if (s.class_id == class_id) rows.push_back(s);
    QStringList names;
    for (const auto& s : rows) names << s.name;
    current_class_students = std::move(rows);
    set_combo_entries(combo_student, names);
    set_combo_position(combo_student, -1);
    // A remembered pupil position belongs to the previous list: a refused switch must not
    // select a pupil of this class whose remark is not loaded.
    current_student_idx_baked.reset();
    set_editor_text(QString());
    is_changed = false;
    refresh_char_count();
}

void KarvelV7_5::on_select_change() {
    if (combo_position(combo_student) != -1 && combo_position(combo_subject) != -1) {
        refresh_templates();
        load_saved_shoken();
    }
}
