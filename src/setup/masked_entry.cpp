#include "setup/masked_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QProxyStyle>
#include <QStyleFactory>

#include "app/widgets.h"

namespace {

// The application's style with "*" as the mask character. The entry asks its style for the
// mask whenever its style changes; a style sheet rule alone would be asked too early (before
// the window's style sheet reaches the entry) and the style's dot would stay.
class AsteriskMaskStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One instance for the run (styles are not owned by the widgets that use them), over a fresh
// instance of the application's own style, so the field looks like every other entry.
QStyle* asterisk_mask_style() {
    static QStyle* style = [] {
        auto* s = new AsteriskMaskStyle(QStyleFactory::create(QApplication::style()->name()));
        s->setParent(QCoreApplication::instance());
        return s;
    }();
    return style;
}

}  // namespace

MaskedEntry::MaskedEntry(QWidget* parent) : QLineEdit(parent) {
    setStyle(asterisk_mask_style());
    setEchoMode(QLineEdit::Password);
}

QString MaskedEntry::masked_selection() const {
    if (!hasSelectedText()) return QString();
    return QString(code_point_length(selectedText()), u'*');
}

void MaskedEntry::copy_masked() const {
    const QString masked = masked_selection();
    if (masked.isEmpty()) return;
    QApplication::clipboard()->setText(masked, QClipboard::Clipboard);
}

void MaskedEntry::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy_masked();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (!isReadOnly() && hasSelectedText()) {
            copy_masked();
            del();
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
