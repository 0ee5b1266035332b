// The copy / paste / select-all menu of the text fields, and the one display selection that
// the single-line entries and the template list share.
//
// Among the seven entries and the template list at most one holds a selection at a time: a
// selection made in one clears the others'. Copying from an entry takes that display selection,
// which is normally the entry's own. This is the program's own bookkeeping, so it behaves the
// same on every platform.

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QWindow>
#include <functional>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "app/main_window.h"
#include "app/widgets.h"
#include "setup/masked_entry.h"

namespace {

// Opens the menu on a right-button press over a field and keeps the press away from the
// widgets altogether: it is taken at the window, before the toolkit hands out the focus, so
// opening the menu moves neither the insertion cursor nor the selection nor the keyboard focus.
// The menu key of the keyboard opens it as well.
class RightClickGuard : public QObject {
public:
    RightClickGuard(QWidget* window, std::function<void(QWidget*, const QPoint&)> open)
        : QObject(window), window_(window), open_(std::move(open)) {
        qApp->installEventFilter(this);
    }

    void watch(QWidget* field, QWidget* receiver) {
        fields_[receiver] = field;
        receiver->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::RightButton || !watched->isWindowType() ||
                watched != static_cast<QObject*>(window_->windowHandle()))
                return false;
            QWidget* field = field_at(e->globalPosition().toPoint());
            if (!field) return false;
            if (event->type() == QEvent::MouseButtonPress) open_(field, e->globalPosition().toPoint());
            return true;
        }
        case QEvent::ContextMenu: {
            QWidget* field = fields_.value(watched);
            if (!field) return false;
            auto* e = static_cast<QContextMenuEvent*>(event);
            if (e->reason() != QContextMenuEvent::Mouse) open_(field, e->globalPos());
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* field_at(const QPoint& globalPos) const {
        for (QWidget* w = window_->childAt(window_->mapFromGlobal(globalPos)); w; w = w->parentWidget()) {
            if (QWidget* field = fields_.value(w)) return field->isEnabled() ? field : nullptr;
        }
        return nullptr;
    }

    QWidget* window_;
    std::function<void(QWidget*, const QPoint&)> open_;
    QHash<QObject*, QWidget*> fields_;
};

}  // namespace

QList<QWidget*> KarvelV7_5::context_menu_fields() const {
    return {entry_search,     entry_new_template, text_shoken,   entry_new_class,
            entry_new_teacher, entry_new_student,  entry_folder_path, text_ai_input,
            text_ai_output,   entry_api_key};
}

QList<QLineEdit*> KarvelV7_5::display_selection_entries() const {
    return {entry_search,      entry_new_template, entry_new_class, entry_new_teacher,
            entry_new_student, entry_folder_path,  entry_api_key};
}

void KarvelV7_5::create_context_menu() {
    context_menu = new QMenu(this);
    context_menu->setObjectName(QStringLiteral("context_menu"));
    context_menu->setTearOffEnabled(false);
    context_menu->addAction(QStringLiteral("コピー"), this,
                            [this] { run_handler("menu_copy", [this] { menu_copy(); }); });
    context_menu->addAction(QStringLiteral("貼り付け"), this,
                            [this] { run_handler("menu_paste", [this] { menu_paste(); }); });
    context_menu->addAction(QStringLiteral("すべて選択"), this,
                            [this] { run_handler("menu_select_all", [this] { menu_select_all(); }); });

    auto* guard = new RightClickGuard(this, [this](QWidget* field, const QPoint& pos) {
        run_handler("show_context_menu", [&] { show_context_menu(field, pos); });
    });
    for (QWidget* field : context_menu_fields()) {
        guard->watch(field, field);
        if (auto* box = qobject_cast<QPlainTextEdit*>(field)) guard->watch(field, box->viewport());
    }

    // The one display selection.
    for (QLineEdit* entry : display_selection_entries()) {
        connect(entry, &QLineEdit::selectionChanged, this, [this, entry] {
            if (!entry->hasSelectedText()) {
                if (display_selection_owner == entry) display_selection_owner = nullptr;
                return;
            }
            claim_display_selection(entry);
        });
    }
    connect(listbox_templates->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (listbox_templates->selectionModel()->hasSelection()) {
            claim_display_selection(listbox_templates);
        } else if (display_selection_owner == listbox_templates) {
            display_selection_owner = nullptr;
        }
    });
}

void KarvelV7_5::claim_display_selection(QWidget* owner) {
    if (display_selection_owner == owner) return;
    display_selection_owner = owner;
    for (QLineEdit* entry : display_selection_entries())
        if (entry != owner && entry->hasSelectedText()) entry->deselect();
    if (owner != listbox_templates && listbox_templates->selectionModel()->hasSelection())
        listbox_templates->clearSelection();
}

QString KarvelV7_5::display_selection_text() const {
    if (!display_selection_owner) return QString();
    if (display_selection_owner == listbox_templates) {
        const QModelIndexList rows = listbox_templates->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? QString() : rows.first().data(Qt::DisplayRole).toString();
    }
    auto* entry = static_cast<QLineEdit*>(display_selection_owner);
    if (!entry->hasSelectedText()) return QString();
    if (entry == entry_api_key) return static_cast<const MaskedEntry*>(entry)->masked_selection();
    return entry->selectedText();
}

void KarvelV7_5::show_context_menu(QWidget* field, const QPoint& globalPos) {
    active_widget = field;
    context_menu->popup(globalPos);
}

void KarvelV7_5::menu_copy() {
    if (!active_widget) return;
    QString text;
    if (auto* box = qobject_cast<QPlainTextEdit*>(active_widget)) {
        text = box->textCursor().selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n');
    } else {
        text = display_selection_text();
    }
    if (text.isEmpty()) return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void KarvelV7_5::menu_paste() {
    if (!active_widget) return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    if (auto* box = qobject_cast<QPlainTextEdit*>(active_widget)) {
        insert_beside_selection(box, text);
        if (box == text_shoken) on_text_modified();
    } else if (auto* entry = qobject_cast<QLineEdit*>(active_widget)) {
        insert_beside_selection(entry, text);
    }
}

void KarvelV7_5::menu_select_all() {
    if (!active_widget) return;
    if (auto* box = qobject_cast<QPlainTextEdit*>(active_widget)) {
        box->selectAll();
    } else if (auto* entry = qobject_cast<QLineEdit*>(active_widget)) {
        entry->selectAll();  // the cursor ends at the end, so a following paste appends
    }
}
