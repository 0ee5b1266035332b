/*
 * Draws and drives a horizontal length slider on top of QAbstractSlider: a sunken trough, a raised
 * handle with a groove, and the current value printed above the handle. Geometry comes from a few
 * helpers: trough_rect places the trough under one text line, centre_of and value_at convert
 * between values and handle-centre pixels, and part_at classifies a pointer position for the mouse
 * handlers. Dragging, the wheel and assistive tools pass their values through snapped, keeping
 * them on the resolution grid. The handle is filled with the caller's colour while hovered or
 * dragged, and an accessibility factory is installed once per process by the first constructor.
 */
#include "editing/length_slider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Measures of the drawing: an invisible 1 px outer border, a 1 px sunken trough border, a
// handle 30 px long and 15 px thick, and 2 px between the value line and the trough.
constexpr int kInset = 1;
constexpr int kBorder = 1;
constexpr int kHandleLength = 30;
constexpr int kThickness = 15;
constexpr int kValueGap = 2;
const QColor kBackground(Qt::white);
const QColor kTrough(QStringLiteral("#E9ECEF"));

// Light and dark edges of a raised or sunken surface of colour `c`.
struct Shadows {
    QColor light;
    QColor dark;
};

// Dark edges are 60% of each channel. When green exceeds 242 (255*95/100 in integer arithmetic),
// light edges are 90% of each channel; white therefore gives dark (153,153,153) and light
// (229,229,229).
Shadows shadows_of(const QColor& c) {
    const int rgb[3] = {c.red(), c.green(), c.blue()};
    int dark[3];
    int light[3];
    for (int i = 0; i < 3; ++i) dark[i] = 60 * rgb[i] / 100;
    if (c.green() > 255 * 95 / 100) {
        for (int i = 0; i < 3; ++i) light[i] = 90 * rgb[i] / 100;
    } else {
        // Otherwise each light channel is the larger of 1.4 times the channel and the midpoint to
        // 255, capped at 255: 100 gives max(140, 177) = 177, and 200 gives min(255, 280) = 255.
        for (int i = 0; i < 3; ++i) light[i] = std::min(255, std::max(14 * rgb[i] / 10, (255 + rgb[i]) / 2));
    }
    return {QColor(light[0], light[1], light[2]), QColor(dark[0], dark[1], dark[2])};
}

// Passing the light colour first draws a raised surface, and passing the dark colour first draws a
// sunken one.
void draw_edges(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right) {
    p.setPen(top_left);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottom_right);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Assistive tools see the real value (0 to 400) and can only set multiples of 10.
class LengthSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LengthSliderAccessible(LengthSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(slider()->value());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override {
        // Values from assistive tools are clamped and rounded before setValue, so a tool cannot
        // leave the value between grid steps.
        slider()->setValue(LengthSlider::snapped(value.toInt()));
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return LengthSlider::kResolution; }

private:
    LengthSlider* slider() const { return static_cast<LengthSlider*>(widget()); }
};

// Only objects whose class name is LengthSlider get this interface; any other name returns
// nullptr, so Qt looks elsewhere.
QAccessibleInterface* accessible_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("LengthSlider") && object && object->isWidgetType())
        return new LengthSliderAccessible(static_cast<LengthSlider*>(object));
    return nullptr;
}

}  // namespace

LengthSlider::LengthSlider(const QColor& active_background, const QFont& value_font, QWidget* parent)
    : QAbstractSlider(parent), active_background_(active_background) {
    // The function-local static runs the lambda on the first construction only, so later sliders
    // do not install the factory again.
    static const bool factory_installed = [] {
        QAccessible::installFactory(accessible_factory);
        return true;
    }();
    (void)factory_installed;

    setOrientation(Qt::Horizontal);
    setRange(kMinimum, kMaximum);
    setSingleStep(kResolution);
    setPageStep(4 * kResolution);
    setTracking(true);
    setFont(value_font);
    // Tab focus only: clicking the slider does not take keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    // Without mouse tracking, mouseMoveEvent would arrive only while a button is held, and the
    // hover highlight would not work.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Clamps into the range, then rounds to the nearest grid step counted from kMinimum, with halves
// going up. With a minimum of 0 and a step of 10, 147 gives (147+5)/10 = 15 steps, so 150; 145
// also gives 150. The final min stops rounding up past kMaximum.
int LengthSlider::snapped(int value) {
    const int clamped = std::clamp(value, kMinimum, kMaximum);
    const int steps = (clamped - kMinimum + kResolution / 2) / kResolution;
    return std::min(kMaximum, kMinimum + steps * kResolution);
}

int LengthSlider::value_line_height() const { return QFontMetrics(font()).lineSpacing(); }

// Stacks the outer border, the value line, the gap, the handle with a trough border on each side,
// and the outer border again; a 15 px line spacing gives 1+15+2+15+2+1 = 36.
QSize LengthSlider::sizeHint() const {
    return {kLength, kInset + value_line_height() + kValueGap + kThickness + 2 * kBorder + kInset};
}

QSize LengthSlider::minimumSizeHint() const { return sizeHint(); }

QRect LengthSlider::trough_rect() const {
    return {kInset, kInset + value_line_height() + kValueGap, width() - 2 * kInset, kThickness + 2 * kBorder};
}

// Maps a value linearly onto the pixels a handle centre can reach. For a width of 200, pixel_range
// = 200-30-2-2 = 166, so the minimum lands at x = 17 and the maximum at 183.
int LengthSlider::centre_of(int value) const {
    const int pixel_range = width() - kHandleLength - 2 * kInset - 2 * kBorder;
    const double share = double(value - kMinimum) / double(kMaximum - kMinimum);
    return int(share * pixel_range + 0.5) + kHandleLength / 2 + kInset + kBorder;
}

int LengthSlider::value_at(int centre_x) const {
    // max(1, ...) avoids dividing by zero when the widget is narrower than the handle; positions
    // past either end are clamped by snapped.
    const int pixel_range = std::max(1, width() - kHandleLength - 2 * kInset - 2 * kBorder);
    const double share = double(centre_x - kHandleLength / 2 - kInset - kBorder) / pixel_range;
    return snapped(int(std::lround(kMinimum + share * (kMaximum - kMinimum))));
}

QRect LengthSlider::handle_rect() const {
    const QRect trough = trough_rect();
    return {centre_of(value()) - kHandleLength / 2, trough.top() + kBorder, kHandleLength, kThickness};
}

LengthSlider::Part LengthSlider::part_at(const QPoint& pos) const {
    const QRect trough = trough_rect();
    // Points outside the trough, the value text above it included, belong to no part.
    if (pos.y() < trough.top() || pos.y() > trough.bottom() || pos.x() < trough.left() || pos.x() > trough.right())
        return Part::None;
    const QRect handle = handle_rect();
    if (pos.x() < handle.left()) return Part::Before;
    if (pos.x() > handle.right()) return Part::After;
    return Part::Handle;
}

void LengthSlider::set_active(bool active) {
    // Repaints only when the highlight actually changes, since hover moves call this constantly.
    if (active_ == active) return;
    active_ = active;
    update();
}

void LengthSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);

    const Shadows frame = shadows_of(kBackground);
    const QRect trough = trough_rect();
    p.fillRect(trough, kTrough);
    draw_edges(p, trough.adjusted(0, 0, -1, -1), frame.dark, frame.light);

    const QRect handle = handle_rect();
    const QColor fill = active_ ? active_background_ : kBackground;
    const Shadows raised = shadows_of(fill);
    p.fillRect(handle, fill);
    draw_edges(p, handle.adjusted(0, 0, -1, -1), raised.light, raised.dark);
    const int middle = handle.left() + kHandleLength / 2;
    p.setPen(raised.dark);
    p.drawLine(middle - 1, handle.top() + 1, middle - 1, handle.bottom() - 1);
    p.setPen(raised.light);
    p.drawLine(middle, handle.top() + 1, middle, handle.bottom() - 1);

    // The value stands centred above the handle, kept inside the widget.
    const QString text = QString::number(value());
    const QFontMetrics fm(font());
    const int text_width = fm.horizontalAdvance(text);
    // std::clamp needs its lower bound not above its upper one, and the max keeps it so when the
    // text is wider than the widget.
    const int x = std::clamp(centre_of(value()) - text_width / 2, kInset, std::max(kInset, width() - kInset - text_width));
    p.setPen(Qt::black);
    // The baseline sits at the ascent, which puts the top of the text at the inset.
    p.drawText(x, kInset + fm.ascent(), text);
}

void LengthSlider::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // The middle button puts the handle under the pointer and drags it from there.
        if (part_at(pos) == Part::None) return;
        setValue(value_at(pos.x()));
        dragging_ = true;
        // With a zero offset, the handle centre follows the pointer exactly during the drag.
        drag_offset_ = 0;
        setSliderDown(true);
        set_active(true);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        // Ignored presses propagate to the parent widget.
        event->ignore();
        return;
    }
    switch (part_at(pos)) {
        case Part::Handle:
            dragging_ = true;
            // Keeps the distance from the grab point to the handle centre, so a handle grabbed
            // off-centre does not jump.
            drag_offset_ = pos.x() - centre_of(value());
            setSliderDown(true);
            set_active(true);
            break;
        case Part::Before:
            // A press in the trough moves one step towards it, then repeats while held.
            triggerAction(SliderSingleStepSub);
            // The repeat starts after 300 ms, then runs every 100 ms until the release clears it.
            setRepeatAction(SliderSingleStepSub, 300, 100);
            break;
        case Part::After:
            triggerAction(SliderSingleStepAdd);
            setRepeatAction(SliderSingleStepAdd, 300, 100);
            break;
        case Part::None:
            break;
    }
    event->accept();
}

void LengthSlider::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (dragging_) {
        setValue(value_at(pos.x() - drag_offset_));
    } else {
        set_active(part_at(pos) == Part::Handle);
    }
    event->accept();
}

void LengthSlider::mouseReleaseEvent(QMouseEvent* event) {
    setRepeatAction(SliderNoAction);
    if (dragging_) {
        dragging_ = false;
        setSliderDown(false);
    }
    // The highlight stays after release only when the pointer is still over the handle.
    set_active(rect().contains(event->position().toPoint()) && part_at(event->position().toPoint()) == Part::Handle);
    event->accept();
}

void LengthSlider::wheelEvent(QWheelEvent* event) {
    // One step of 10 per notch; finer wheels add up to a notch first.
    const QPoint delta = event->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    // A change of direction drops the leftover. Example: 60 plus 60 makes one notch; 200 makes one
    // notch and keeps 80.
    if (wheel_accumulated_ != 0 && (d > 0) != (wheel_accumulated_ > 0)) wheel_accumulated_ = 0;
    wheel_accumulated_ += d;
    // Integer division truncates toward zero, so -130 gives -1 notch and keeps -10.
    const int notches = wheel_accumulated_ / 120;
    wheel_accumulated_ -= notches * 120;
    if (notches != 0) setValue(snapped(value() + notches * kResolution));
    event->accept();
}

void LengthSlider::leaveEvent(QEvent* event) {
    // During a drag, the highlight stays even when the pointer leaves the widget.
    if (!dragging_) set_active(false);
    QAbstractSlider::leaveEvent(event);
}

void LengthSlider::changeEvent(QEvent* event) {
    QAbstractSlider::changeEvent(event);
    // A new font changes the value line's height, and therefore sizeHint, so the layout has to ask
    // again.
    if (event->type() == QEvent::FontChange) updateGeometry();
}
