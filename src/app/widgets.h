#pragma once
// Small widget helpers shared by every part of the window: text boxes measured in lines,
// widths measured in characters, drop-downs that keep their choice, and text reading and
// insertion that leave the teacher's text exactly as typed.

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

// Width of the digit "0" in `font`: the unit in which widths "in characters" are given.
int char_width(const QFont& font);

// Leading and trailing white space removed (Unicode white space, U+3000 included).
QString trim_text(const QString& text);

// Length in Unicode code points (a character outside the BMP counts once).
qsizetype code_point_length(const QString& text);

// A multi-line text box whose height is given in lines of its own font plus an inner padding,
// and whose width hint is `widthChars` characters. It wraps at any character, shows no scroll
// bar, keeps no undo history, and inserts a line feed for Enter (Shift+Enter too) and a tab for Tab.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    TextBox(int lines, int padding, QWidget* parent = nullptr, int widthChars = 80);

    // The whole content exactly as typed: the document's raw text with its paragraph
    // separators turned back into line feeds (toPlainText() would turn U+00A0 into a blank).
    QString raw_text() const;

    int lines() const { return lines_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int lines_;
    int padding_;
    int width_chars_;
};

// The same raw reading for any plain text box.
QString raw_text(const QPlainTextEdit* box);

// Inserts `text` at the insertion cursor without replacing a selection; the cursor ends right
// after the inserted text. A selection that lay after the cursor stays selected.
void insert_beside_selection(QPlainTextEdit* box, const QString& text);
void insert_beside_selection(QLineEdit* entry, const QString& text);

// Replaces the whole content as the program does (loading, emptying), cursor at the end.
void set_box_text(QPlainTextEdit* box, const QString& text);

// Fixes the width of an entry or drop-down to `chars` characters of its font.
void set_width_chars(QWidget* widget, int chars);

// A read-only drop-down with nothing chosen.
QComboBox* make_combo(QWidget* parent, const QString& objectName, const QString& accessibleName,
                      int widthChars);

// Sets the entries of a drop-down without running any handler and keeps its choice (its
// position, or none); a read-only QComboBox would otherwise pick entry 0 by itself.
void set_combo_entries(QComboBox* combo, const QStringList& entries);

// Selects `position` (-1 for none) without running any handler.
void set_combo_position(QComboBox* combo, int position);

// The chosen position, -1 when nothing is chosen.
int combo_position(const QComboBox* combo);

// A themed button (the theme's own look, the toolkit's default font); its width is
// `widthChars` characters, or at least 11 when 0 is given.
QPushButton* make_themed_button(QWidget* parent, const QString& text, const QString& objectName,
                                int widthChars = 0);

// The inner padding that a plain push button has when none is given: 3 mm across, 1 mm down.
inline constexpr int kDefaultButtonPadX = 11;
inline constexpr int kDefaultButtonPadY = 4;

// A plain push button with its own colours, font and inner padding (px across and down); its
// 2 px border comes on top of the padding, as with the classic toolkit's buttons.
struct ButtonLook {
    QString background;
    QString foreground;
    QFont font;
    int pad_x = 0;
    int pad_y = 0;
    bool groove = false;  // groove relief; flat otherwise
};
QPushButton* make_colored_button(QWidget* parent, const QString& text, const QString& objectName,
                                 const ButtonLook& look);
