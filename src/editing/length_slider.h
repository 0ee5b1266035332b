#pragma once
// A horizontal slider for a remark length: 0 to 400 characters in steps of 10, drawn with its
// current value above the handle. Every way of moving it (drag, click in the trough, keys,
// wheel, an assistive tool) yields a multiple of 10.

#include <QAbstractSlider>
#include <QColor>
#include <QFont>

class LengthSlider : public QAbstractSlider {
    Q_OBJECT

public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 400;
    static constexpr int kResolution = 10;
    static constexpr int kLength = 140;  // px along the slider

    // `active_background` colours the handle while the pointer is over it or drags it.
    LengthSlider(const QColor& active_background, const QFont& value_font, QWidget* parent = nullptr);

    // The nearest multiple of the resolution within the range.
    static int snapped(int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Geometry, in widget coordinates (exposed for tests that drag the handle).
    QRect trough_rect() const;
    QRect handle_rect() const;
    int centre_of(int value) const;  // x of the handle's centre when at `value`
    int value_at(int centre_x) const;  // snapped value whose handle centre is nearest `centre_x`
    bool handle_active() const { return active_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Part { None, Before, Handle, After };
    Part part_at(const QPoint& pos) const;
    int value_line_height() const;
    void set_active(bool active);

    QColor active_background_;
    bool active_ = false;
    bool dragging_ = false;
    int drag_offset_ = 0;  // pointer x minus handle centre when the drag began
    int wheel_accumulated_ = 0;
};
