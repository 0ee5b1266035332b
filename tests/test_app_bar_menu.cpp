// The text-size bar and the context menu of the text fields.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "app/widgets.h"
#include "support/test_env.h"

namespace {

int font_pt(const QWidget* w) { return w->font().pointSize(); }

// A point 10,8 inside the field, in window coordinates, because the window-level mouse functions
// take window positions. For a plain text box it is measured from the viewport, the child that
// receives its mouse events.
QPoint spot(QWidget* field) {
    QWidget* target = field;
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) target = box->viewport();
    return target->mapTo(field->window(), QPoint(10, 8));
}

// Moves the pointer over a field. (On the offscreen platform a pointer move over an entry
// clears its selection, which a real display does not do: tests move first, then select.)
void hover(QWidget* field) {
    QTest::mouseMove(field->window()->windowHandle(), spot(field));
    QCoreApplication::processEvents();
}

// A right click as the window system delivers it: to the window, at the field's place.
void right_click(QWidget* field) {
    QTest::mouseClick(field->window()->windowHandle(), Qt::RightButton, {}, spot(field));
    QCoreApplication::processEvents();
}

// Opens the menu on `field` and runs one of its commands.
void menu(KarvelV7_5& w, QWidget* field, const QString& command) {
    // Opening the menu must record `field` as active_widget. The menu is then hidden and the
    // command slot is called directly, so no popup is left open.
    w.show_context_menu(field, field->mapToGlobal(QPoint(10, 8)));
    QCOMPARE(w.active_widget, field);
    w.context_menu->hide();
    // Any command other than the two named ones falls through to select all.
    if (command == "コピー") w.menu_copy();
    else if (command == "貼り付け") w.menu_paste();
    else w.menu_select_all();
}

}  // namespace

class BarAndMenuTest : public QObject {
    Q_OBJECT

private slots:
    void size_table() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // The four fields the size bar governs: the editor, the two AI boxes and the template
        // list.
        auto sizes = [&] {
            return QList<int>{font_pt(w.text_shoken), font_pt(w.text_ai_input), font_pt(w.text_ai_output),
                              font_pt(w.listbox_templates)};
        };
        QCOMPARE(sizes(), QList<int>({11, 10, 10, 10}));
        const int editor_h = w.text_shoken->sizeHint().height();
        const QSize window_size = w.size();

        // Each press adds 1 pt to all four fields. Eleven presses in all take them from 11/10 to
        // 20/19. The editor's size hint grows, but the window keeps its size.
        QTest::mouseClick(w.btn_font_increase, Qt::LeftButton);
        QCOMPARE(w.current_font_size, 12);
        QCOMPARE(sizes(), QList<int>({12, 11, 11, 11}));
        QVERIFY(w.text_shoken->sizeHint().height() > editor_h);  // grows in lines of its font
        for (int i = 0; i < 10; ++i) QTest::mouseClick(w.btn_font_increase, Qt::LeftButton);
        QCOMPARE(sizes(), QList<int>({20, 19, 19, 19}));
        QCOMPARE(w.size(), window_size);

        // Eleven decreases from 20/19 would give 9/8, yet all four end at 9, so 9 pt is a floor
        // for every field. One more press leaves current_font_size at 9.
        for (int i = 0; i < 11; ++i) QTest::mouseClick(w.btn_font_decrease, Qt::LeftButton);
        QCOMPARE(sizes(), QList<int>({9, 9, 9, 9}));
        QTest::mouseClick(w.btn_font_decrease, Qt::LeftButton);
        QCOMPARE(w.current_font_size, 9);
        // Fields it does not govern keep their size.
        QCOMPARE(font_pt(w.entry_search), 10);
    }

    void bar_look() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QCOMPARE(w.lbl_font_size->text(), QString("🔎 画面表示・文字サイズ調整："));
        QCOMPARE(w.btn_font_increase->text(), QString("➕ 拡大"));
        QCOMPARE(w.btn_font_decrease->text(), QString("➖ 縮小"));
        QVERIFY(w.frame_top_bar->geometry().bottom() < w.notebook->geometry().top());
    }

    void menu_entries_and_fields() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QStringList labels;
        for (auto* a : w.context_menu->actions()) labels << a->text();
        QCOMPARE(labels, QStringList({"コピー", "貼り付け", "すべて選択"}));
        // Exactly ten fields carry this menu.
        QCOMPARE(w.context_menu_fields().size(), 10);
        QCOMPARE(w.context_menu->font().family(), QApplication::font().family());
    }

    // Copy with nothing selected, in a text box and in an entry, must leave the clipboard as it
    // was. It neither clears the clipboard nor copies the whole text.
    void copy_without_selection_keeps_clipboard() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QApplication::clipboard()->setText("前からの内容");
        w.text_ai_input->setPlainText("メモ");
        menu(w, w.text_ai_input, "コピー");
        w.entry_search->setText("abc");
        menu(w, w.entry_search, "コピー");
        QCOMPARE(QApplication::clipboard()->text(), QString("前からの内容"));
    }

    // Selecting and copying the first 6 characters of the key entry yields six asterisks, one per
    // selected character, not the characters themselves.
    void copy_from_key_field_gives_asterisks() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        w.entry_api_key->setText("secret-key");
        w.entry_api_key->setSelection(0, 6);
        menu(w, w.entry_api_key, "コピー");
        QCOMPARE(QApplication::clipboard()->text(), QString("******"));
    }

    // With a class, student and subject picked, the editor starts unchanged. A menu paste must set
    // is_changed, and the flag then makes picking another student ask exactly one question.
    void paste_into_editor_marks_changed() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 0);
        user_pick(w.combo_subject, 0);
        QCOMPARE(w.is_changed, false);
        QApplication::clipboard()->setText("貼り付けた文");
        menu(w, w.text_shoken, "貼り付け");
        QVERIFY(w.is_changed);
        QVERIFY(w.editor_text().contains("貼り付けた文"));
        f.dialogs.answers.push_back(false);
        user_pick(w.combo_student, 1);
        QCOMPARE(f.dialogs.count("question"), 1);
    }

    // Pasting into fields other than the editor changes their text but leaves is_changed false.
    void paste_elsewhere_leaves_flag() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QApplication::clipboard()->setText("X");
        menu(w, w.text_ai_input, "貼り付け");
        QCOMPARE(w.text_ai_input->raw_text(), QString("X"));
        menu(w, w.entry_new_template, "貼り付け");
        QCOMPARE(w.entry_new_template->text(), QString("X"));
        QCOMPARE(w.is_changed, false);
    }

    // Paste goes in at the cursor; a selection is not replaced.
    void paste_beside_selection_keeps_it() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QApplication::clipboard()->setText("++");
        w.entry_search->setText("abcdef");
        w.entry_search->setSelection(4, -2);  // "cd" selected, cursor before it at 2
        QCOMPARE(w.entry_search->selectedText(), QString("cd"));
        menu(w, w.entry_search, "貼り付け");
        // The paste goes in at the cursor (2), and the selection moves with its text: "ab" + "++"
        // + "cdef".
        QCOMPARE(w.entry_search->text(), QString("ab++cdef"));
        QCOMPARE(w.entry_search->selectedText(), QString("cd"));

        w.text_ai_output->setPlainText("12345");
        QTextCursor c(w.text_ai_output->document());
        c.setPosition(3);
        c.setPosition(1, QTextCursor::KeepAnchor);  // "23" selected, cursor at 1
        w.text_ai_output->setTextCursor(c);
        menu(w, w.text_ai_output, "貼り付け");
        // The same holds in a text box: cursor 1 gives "1" + "++" + "2345", and "23" stays
        // selected.
        QCOMPARE(w.text_ai_output->raw_text(), QString("1++2345"));
        QCOMPARE(w.text_ai_output->textCursor().selectedText(), QString("23"));
    }

    // Select all puts the cursor at the end (4, after the four characters). A following paste
    // therefore appends "!" instead of replacing the selection.
    void select_all_then_paste_appends() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QApplication::clipboard()->setText("!");
        w.entry_new_class->setText("ひまわり");
        w.entry_new_class->setCursorPosition(0);
        menu(w, w.entry_new_class, "すべて選択");
        QCOMPARE(w.entry_new_class->selectedText(), QString("ひまわり"));
        QCOMPARE(w.entry_new_class->cursorPosition(), 4);
        menu(w, w.entry_new_class, "貼り付け");
        QCOMPARE(w.entry_new_class->text(), QString("ひまわり!"));
    }

    // One display selection among the entries and the template list.
    void one_display_selection() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        w.refresh_templates();  // notice row
        w.entry_search->setText("支援");
        // With the search text set, the refresh must yield at least one row, checked below, so
        // that row 0 can be selected.
        w.refresh_templates();
        QVERIFY(w.listbox_templates->model()->rowCount() > 0);
        const QModelIndex row0 = w.listbox_templates->model()->index(0, 0);

        w.entry_new_template->setText("abc");
        w.entry_new_template->selectAll();
        // Each new selection must clear the one before it: a list row clears an entry, an entry
        // clears the row, and another entry clears the first entry.
        w.listbox_templates->selectionModel()->select(row0, QItemSelectionModel::ClearAndSelect);
        QVERIFY(!w.entry_new_template->hasSelectedText());

        w.entry_new_template->selectAll();
        QVERIFY(!w.listbox_templates->selectionModel()->hasSelection());

        w.entry_folder_path->setText("/tmp");
        w.entry_folder_path->selectAll();
        QVERIFY(!w.entry_new_template->hasSelectedText());

        // Copy from an entry with no selection of its own takes the selected row's text.
        w.listbox_templates->selectionModel()->select(row0, QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->setText("old");
        menu(w, w.entry_search, "コピー");
        QCOMPARE(QApplication::clipboard()->text(), row0.data().toString());
    }

    // The right click moves neither the cursor nor the selection nor the focus.
    void right_click_leaves_cursor_selection_focus() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // The window is activated and the search entry focused, so that the check after the right
        // click can show focus stayed there.
        w.activateWindow();
        w.entry_search->setFocus();
        hover(w.text_ai_input);
        w.text_ai_input->setPlainText("一二三四五六七八九十");
        QTextCursor c(w.text_ai_input->document());
        c.setPosition(6);
        c.setPosition(4, QTextCursor::KeepAnchor);
        w.text_ai_input->setTextCursor(c);
        QWidget* focus_before = QApplication::focusWidget();
        right_click(w.text_ai_input);
        QCOMPARE(w.active_widget, w.text_ai_input);
        QVERIFY(w.context_menu->isVisible());
        QCOMPARE(w.text_ai_input->textCursor().position(), 4);
        QCOMPARE(w.text_ai_input->textCursor().anchor(), 6);
        QCOMPARE(QApplication::focusWidget(), focus_before);
        w.context_menu->hide();

        // The same check for an entry on the master tab, which is made current so the entry is on
        // screen to be clicked.
        w.notebook->setCurrentWidget(w.tab_master);
        w.entry_api_key->setFocus();
        focus_before = QApplication::focusWidget();
        hover(w.entry_new_student);
        w.entry_new_student->setText("abcdef");
        w.entry_new_student->setSelection(1, 2);
        right_click(w.entry_new_student);
        QCOMPARE(w.active_widget, w.entry_new_student);
        QCOMPARE(w.entry_new_student->selectedText(), QString("bc"));
        QCOMPARE(QApplication::focusWidget(), focus_before);
        w.context_menu->hide();
    }
};

QTEST_MAIN(BarAndMenuTest)
#include "test_app_bar_menu.moc"
