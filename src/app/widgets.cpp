/*
 * Provides the small widgets and helpers the window builds on. These include a wrapping text box
 * whose height follows its line count, measures of text and character width, insertion that leaves
 * an existing selection intact, and factories for combo boxes and buttons sized in character
 * widths. Widths come from the advance of the digit zero in the widget's current font. Combo boxes
 * changed by the program block their signals, so change handlers react only to the user's picks.
 */
#include "app/widgets.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// One "character" is the advance of '0', so every width given in characters scales with the font.
int char_width(const QFont& font) { return QFontMetrics(font).horizontalAdvance(u'0'); }

QString trim_text(const QString& text) {
    // QChar::isSpace is the Unicode White_Space set: Zs (U+3000 among them), Zl, Zp,
    // U+0009..U+000D, U+0085 and U+00A0.
    return text.trimmed();
}

qsizetype code_point_length(const QString& text) {
    qsizetype n = 0;
    const qsizetype size = text.size();
    // For example, "a" followed by an emoji outside the basic plane is 3 UTF-16 units but only 2
    // code points.
    for (qsizetype i = 0; i < size; ++i) {
        // A surrogate pair is one code point; a lone surrogate counts as one too.
        if (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

TextBox::TextBox(int lines, int padding, QWidget* parent, int widthChars)
    : QPlainTextEdit(parent), lines_(lines), padding_(padding), width_chars_(widthChars) {
    // Lines break at any character, not only at spaces. With both scroll bars off, the visible
    // height comes from the size hint.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    // The padding becomes the document margin, which both size calculations count once on each
    // side.
    document()->setDocumentMargin(padding);
}

QString raw_text(const QPlainTextEdit* box) {
    // toRawText keeps characters such as U+00A0 and U+2028 that toPlainText would convert. Only
    // the block separator U+2029 is turned into a line feed.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString TextBox::raw_text() const { return ::raw_text(this); }

QSize TextBox::sizeHint() const {
    const QFontMetrics fm(font());
    const int frame = 2 * frameWidth();
    // For example, 5 lines at 18 px spacing with a margin of 4 and a frame of 1 give 5*18 + 8 + 2
    // = 100 px.
    const int h = lines_ * fm.lineSpacing() + 2 * int(document()->documentMargin()) + frame;
    const int w = width_chars_ * char_width(font()) + 2 * int(document()->documentMargin()) + frame;
    return {w, h};
}

// The width may shrink to nothing, but the height stays at the hint, so a layout never squeezes
// the box below its line count.
QSize TextBox::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TextBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would insert U+2028; a line feed is what the teacher means.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        // Acceptance is copied back so the caller sees whether the editor consumed the key.
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // A new font changes the line spacing and the character width, so the layout must ask for the
    // size hint again.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void insert_beside_selection(QPlainTextEdit* box, const QString& text) {
    QTextCursor cursor = box->textCursor();
    const int anchor = cursor.anchor();
    const int pos = cursor.position();
    // A separate cursor inserts at the cursor's own position, so any selected text is kept and not
    // replaced.
    QTextCursor at(box->document());
    at.setPosition(pos);
    at.insertText(text);
    const int len = at.position() - pos;  // in UTF-16 units, as positions are
    QTextCursor result(box->document());
    if (anchor > pos) {
        // The selection lies after the cursor: it moves along and stays selected.
        result.setPosition(anchor + len);
        result.setPosition(pos + len, QTextCursor::KeepAnchor);
    } else {
        result.setPosition(pos + len);
    }
    box->setTextCursor(result);
}

void insert_beside_selection(QLineEdit* entry, const QString& text) {
    // QLineEdit::insert would replace a selection, so the selection is read first and then
    // cleared.
    const int pos = entry->cursorPosition();
    const int sel_start = entry->selectionStart();
    const int sel_len = entry->selectionLength();
    entry->deselect();
    entry->setCursorPosition(pos);
    entry->insert(text);
    // For example, in "abcdef" with the cursor at 2 and "cd" selected, inserting "XY" gives
    // "abXYcdef". "cd" is selected again from 6 back to 4, with the cursor at 4.
    if (sel_len > 0 && sel_start >= pos) {
        // The selection lay after the cursor: keep it on the same characters, cursor before it.
        const int len = int(text.size());
        entry->setSelection(sel_start + len + sel_len, -sel_len);
    }
}

void set_box_text(QPlainTextEdit* box, const QString& text) {
    // setPlainText leaves the cursor at the start, so a fresh cursor is moved to the end and
    // installed.
    box->setPlainText(text);
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    box->setTextCursor(end);
}

void set_width_chars(QWidget* widget, int chars) {
    // For example, 20 characters at an 8 px zero advance give 160 px, plus 28 for a combo box, for
    // a fixed width of 188.
    const int text_width = chars * char_width(widget->font());
    int extra = 0;
    if (qobject_cast<QComboBox*>(widget)) {
        extra = 28;  // frame and arrow
    } else if (qobject_cast<QLineEdit*>(widget)) {
        extra = 8;  // frame and the entry's own text margin
    }
    widget->setFixedWidth(text_width + extra);
}

QComboBox* make_combo(QWidget* parent, const QString& objectName, const QString& accessibleName,
                      int widthChars) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(accessibleName);
    combo->setEditable(false);
    // The combo's width follows minimumContentsLength rather than its entries, and the fixed width
    // below pins it.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(widthChars);
    set_width_chars(combo, widthChars);
    // No entry is chosen until the program or the user picks one.
    combo->setCurrentIndex(-1);
    return combo;
}

void set_combo_entries(QComboBox* combo, const QStringList& entries) {
    // Refilling never fires change handlers. The old index survives only if the new list is long
    // enough: index 3 with a new list of 3 entries becomes -1.
    const QSignalBlocker block(combo);
    const int keep = combo->currentIndex();
    combo->clear();
    combo->addItems(entries);
    combo->setCurrentIndex(keep < combo->count() ? keep : -1);
}

void set_combo_position(QComboBox* combo, int position) {
    const QSignalBlocker block(combo);
    // Selection is made by the program without emitting change signals, so handlers do not run.
    combo->setCurrentIndex(position);
}

int combo_position(const QComboBox* combo) { return combo->currentIndex(); }

QPushButton* make_themed_button(QWidget* parent, const QString& text, const QString& objectName,
                                int widthChars) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    const int cw = char_width(button->font());
    // The theme's buttons carry 5 px of padding inside a 1 px border, on every side.
    button->setMinimumHeight(QFontMetrics(button->font()).height() + 2 * 5 + 2 * 2);
    // Without a width in characters, a button is made at least 11 zero-widths wide. Either way, 12
    // px are added.
    if (widthChars > 0) {
        button->setMinimumWidth(widthChars * cw + 12);
    } else {
        button->setMinimumWidth(11 * cw + 12);
    }
    return button;
}

QPushButton* make_colored_button(QWidget* parent, const QString& text, const QString& objectName,
                                 const ButtonLook& look) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Line breaks in a multi-line caption are left out of the accessible name.
    button->setAccessibleName(QString(text).remove(u'\n'));
    button->setAutoDefault(false);
    button->setFont(look.font);
    button->setCursor(Qt::PointingHandCursor);
    const QString border = look.groove ? QStringLiteral("2px groove #B8C2CC") : QStringLiteral("none");
    // The rules are scoped by object name, so they reach only this button. Pressing keeps the
    // background colour and adds one pixel of top padding, which nudges the caption down. For
    // example, pad_y 3 and pad_x 6 give padding of 5px 8px, and 6px at the top when pressed.
    button->setStyleSheet(QStringLiteral(
        "QPushButton#%1 { background-color: %2; color: %3; border: %4; padding: %5px %6px; }"
        "QPushButton#%1:pressed { background-color: %2; padding-top: %7px; }")
                              .arg(objectName, look.background, look.foreground, border)
                              .arg(look.pad_y + 2)
                              .arg(look.pad_x + 2)
                              .arg(look.pad_y + 3));
    return button;
}
