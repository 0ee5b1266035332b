#pragma once
// The template section's own widgets: the list (rows one line of its font high, its height in
// rows, its width in characters) and single-line entries whose natural width is given in
// characters.

#include <QLineEdit>
#include <QListView>

// The template list: `lines` rows high in lines of its own font, so that it grows with a
// larger font; its natural width is `widthChars` characters of that font beside its
// vertical scroll bar, which is always shown and scrolls with it. Rows are one line of text,
// cut off at the right edge. A double-click with the left button is reported by
// `left_double_clicked` (after the click has selected its row); no key starts anything.
class TemplateListView : public QListView {
    Q_OBJECT

public:
    TemplateListView(int lines, int widthChars, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void left_double_clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int lines_;
    int width_chars_;
};

// A single-line entry whose natural width is `widthChars` characters of its font; it may be
// stretched wider (or narrower) by its layout.
class CharWidthEntry : public QLineEdit {
    Q_OBJECT

public:
    explicit CharWidthEntry(int widthChars, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    int width_chars_;
};
