// The target length range: two sliders in the AI section that set the minimum and maximum
// length of a remark and are kept in order. The counter and the AI request read them.

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "editing/length_slider.h"

void KarvelV7_5::create_length_row(QVBoxLayout* into) {
    auto* row_frame = new QWidget;
    row_frame->setObjectName(QStringLiteral("frame_length"));
    row_frame->setProperty("frame", true);
    auto* row = new QHBoxLayout(row_frame);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);

    scale_min_len = new LengthSlider(QColor(COLOR_SECONDARY), ui_font(8), row_frame);
    scale_min_len->setObjectName(QStringLiteral("scale_min_len"));
    scale_min_len->setAccessibleName(QStringLiteral("最小文字数"));
    scale_min_len->setValue(150);

    scale_max_len = new LengthSlider(QColor(COLOR_PRIMARY), ui_font(8), row_frame);
    scale_max_len->setObjectName(QStringLiteral("scale_max_len"));
    scale_max_len->setAccessibleName(QStringLiteral("最大文字数"));
    scale_max_len->setValue(300);

    row->addWidget(make_label(QStringLiteral("最小文字数:"), row_frame));
    row->addSpacing(2);
    row->addWidget(scale_min_len);
    row->addSpacing(15);
    row->addWidget(make_label(QStringLiteral("最大文字数:"), row_frame));
    row->addSpacing(2);
    row->addWidget(scale_max_len);
    row->addStretch(1);
    into->addWidget(row_frame);

    // Connected after the start values are set: those are in order and need no handler.
    connect(scale_min_len, &LengthSlider::valueChanged, this,
            [this](int value) { run_handler("control_min_scale", [this, value] { control_min_scale(value); }); });
    connect(scale_max_len, &LengthSlider::valueChanged, this,
            [this](int value) { run_handler("control_max_scale", [this, value] { control_max_scale(value); }); });
}

// The moved slider keeps its value; the other one follows when the two would cross.
void KarvelV7_5::control_min_scale(int) {
    if (scale_min_len->value() > scale_max_len->value()) scale_max_len->setValue(scale_min_len->value());
}

void KarvelV7_5::control_max_scale(int) {
    if (scale_max_len->value() < scale_min_len->value()) scale_min_len->setValue(scale_max_len->value());
}
