/*
 * Provides the two size-aware widgets of the template section. The list view's preferred size is a
 * number of lines by a number of characters, and the line edit's preferred width is a number of
 * characters. Both derive these from the current font and recompute them on a font change. The
 * list view forces one-line rows through its delegate, allows a single row selection without
 * editing, and reports left double-clicks through its own signal.
 */
#include "templates/template_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "app/widgets.h"

namespace {

// Rows exactly one line of the list's font high.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // Width comes from the base hint and height from the font's line spacing alone, so every
        // row is the same height, as uniform item sizes assume.
        return {base.width(), QFontMetrics(option.font).lineSpacing()};
    }
};

}  // namespace

TemplateListView::TemplateListView(int lines, int widthChars, QWidget* parent)
    : QListView(parent), lines_(lines), width_chars_(widthChars) {
    setItemDelegate(new LineDelegate(this));
    // All rows share one height, so that tens of thousands of rows lay out at once.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setDragEnabled(false);
    setTabKeyNavigation(false);
}

QSize TemplateListView::sizeHint() const {
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth();
    const int bar = verticalScrollBar()->sizeHint().width();
    // For example, with 5 lines, 20 characters, a char_width of 7, a frame of 1 and a 16 px bar,
    // the width is 20*7+2+16 = 158 and the height is 5 line spacings plus 2.
    return {width_chars_ * char_width(font()) + frame + bar, lines_ * fm.lineSpacing() + frame};
}

QSize TemplateListView::minimumSizeHint() const {
    const int frame = 2 * frameWidth();
    // The view can shrink across to the bar plus the frame, but never below the full height of
    // lines_ rows.
    return {verticalScrollBar()->sizeHint().width() + frame, sizeHint().height()};
}

void TemplateListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    // The base handling runs first; the signal fires only for the left button, so a right or
    // middle double-click inserts nothing.
    if (event->button() == Qt::LeftButton) emit left_double_clicked();
}

void TemplateListView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Rows and height follow the new font.
        scheduleDelayedItemsLayout();
        updateGeometry();
    }
}

CharWidthEntry::CharWidthEntry(int widthChars, QWidget* parent)
    : QLineEdit(parent), width_chars_(widthChars) {}

// For example, 20 characters at a char_width of 7 give 148 px; the height stays the line edit's
// own.
QSize CharWidthEntry::sizeHint() const {
    // 8 px: the frame and the entry's own text margin.
    return {width_chars_ * char_width(font()) + 8, QLineEdit::sizeHint().height()};
}

void CharWidthEntry::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // Without this, the layout would keep the width computed for the old font.
    if (event->type() == QEvent::FontChange) updateGeometry();
}
