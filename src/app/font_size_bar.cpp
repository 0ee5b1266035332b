// The thin bar above the tabs that makes the remark text and its neighbouring boxes larger or
// smaller for the run.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "app/main_window.h"
#include "app/widgets.h"

namespace {
// Bounds, in points, for the remark editor's size. The neighbouring boxes follow one point below
// it but never drop under the minimum.
constexpr int kMinFontSize = 9;
constexpr int kMaxFontSize = 20;
}  // namespace

void KarvelV7_5::create_top_utility_bar() {
    frame_top_bar = new QFrame(this);
    frame_top_bar->setObjectName(QStringLiteral("frame_top_bar"));
    frame_top_bar->setStyleSheet(QStringLiteral("QFrame#frame_top_bar { background-color: #E2E8F0; }"));
    auto* row = new QHBoxLayout(frame_top_bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(0);

    lbl_font_size = new QLabel(QStringLiteral("🔎 画面表示・文字サイズ調整："), frame_top_bar);
    lbl_font_size->setObjectName(QStringLiteral("lbl_font_size"));
    lbl_font_size->setFont(ui_font(9, true));
    lbl_font_size->setStyleSheet(QStringLiteral("QLabel { background-color: #E2E8F0; color: #4A5568; }"));
    row->addWidget(lbl_font_size);

    // Both buttons share one look: white text on the primary colour, 8 pt bold, 6 px horizontal
    // padding and a grooved border.
    const ButtonLook look{QStringLiteral("white"), COLOR_PRIMARY, ui_font(8, true), 6, kDefaultButtonPadY, true};
    btn_font_increase = make_colored_button(frame_top_bar, QStringLiteral("➕ 拡大"),
                                            QStringLiteral("btn_font_increase"), look);
    btn_font_decrease = make_colored_button(frame_top_bar, QStringLiteral("➖ 縮小"),
                                            QStringLiteral("btn_font_decrease"), look);
    // The small spacings and the final stretch keep the label and both buttons packed at the left
    // edge of the bar.
    row->addSpacing(2);
    row->addWidget(btn_font_increase);
    row->addSpacing(4);
    row->addWidget(btn_font_decrease);
    row->addSpacing(2);
    row->addStretch(1);

    // Clicks go through run_handler, so an exception raised while resizing is written to standard
    // error and the program keeps running.
    connect(btn_font_increase, &QPushButton::clicked, this,
            [this] { run_handler("increase_font_size", [this] { increase_font_size(); }); });
    connect(btn_font_decrease, &QPushButton::clicked, this,
            [this] { run_handler("decrease_font_size", [this] { decrease_font_size(); }); });
}

void KarvelV7_5::increase_font_size() {
    // At the maximum of 20 a click does nothing, and apply_font_size is skipped because nothing
    // changed.
    if (current_font_size < kMaxFontSize) {
        ++current_font_size;
        apply_font_size();
    }
}

void KarvelV7_5::decrease_font_size() {
    if (current_font_size > kMinFontSize) {
        --current_font_size;
        apply_font_size();
    }
}

void KarvelV7_5::apply_font_size() {
    text_shoken->setFont(mono_font(current_font_size));
    // For example, at 11 the editor gets 11 pt and the AI boxes and template list get 10. At 9
    // they all stay at 9 because of the max() floor.
    const QFont neighbour = mono_font(std::max(kMinFontSize, current_font_size - 1));
    text_ai_input->setFont(neighbour);
    text_ai_output->setFont(neighbour);
    listbox_templates->setFont(neighbour);
}
