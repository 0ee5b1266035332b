#pragma once
// The entry of the API-key section: every character shows as "*", and copying from it puts one
// "*" per selected character on the clipboard, never the key itself. (In password mode the
// toolkit's own copy and cut put nothing on the clipboard at all.) Pasting stays the toolkit's.

#include <QLineEdit>

class MaskedEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEntry(QWidget* parent = nullptr);

    // One "*" per selected character (code point); "" when nothing is selected.
    QString masked_selection() const;

    // Puts masked_selection() on the clipboard; does nothing when nothing is selected.
    void copy_masked() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
