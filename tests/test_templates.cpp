// The template library on the real window: the four query cases, refreshes only where they
// belong, insertion by a double-click, registration, the web search address and the
// reference-folder button.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/widgets.h"
#include "support/test_env.h"
#include "templates/template_list_model.h"
#include "templates/template_queries.h"

namespace {

// The seeded template texts for the first two subjects. query_cases checks the templates table
// holds 4 rows on a fresh file, and the "percent across subjects" row lists exactly these four, so
// the seed holds no others.
const QString kKokugo1 = "絵カードや写真の手がかりを用いることで、指示されたひらがなを正しく選ぶことができました。";
const QString kKokugo2 = "短い文章の音読において、指で文字を追いながら一行ずつ丁寧に読み進めることができました。";
const QString kSansu1 = "おはじきやブロックなどの具体物を操作することで、繰り上がりのある足し算の仕組みを視覚的に理解しました。";
const QString kSansu2 = "文章題において、重要箇所にマーカーを引く支援により、数量の関係を正しく読み取れました。";
// The two notice rows. kChoose appears when neither a subject nor a non-blank word is given;
// kNoMatch appears when a query ran and found nothing. query_cases checks that both carry empty
// stored text.
const QString kChoose = "※カテゴリーを選択するか検索を行ってください。";
const QString kNoMatch = "一致する例文がありません。";

// Subject positions in the seed list.
constexpr int kKokugo = 0;
// The "word within its subject" case shows that kSansu1 is the only seed text containing ブロック.
constexpr int kSansu = 1;
// This subject has no seed templates, so choosing it alone yields the kNoMatch notice.
constexpr int kRika = 3;

// Collects the display text of every model row. Cross-subject rows include the "【subject】 "
// prefix, and notice rows give their notice text.
QStringList shown_rows(const KarvelV7_5& w) {
    QStringList out;
    for (const auto& row : w.template_model->rows()) out << row.shown;
    return out;
}

// A failing QVERIFY here returns only from this helper. The failure is recorded, but the calling
// test goes on running.
void click(QPushButton* button) {
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Setting the text alone refreshes nothing, because enter_in_fields_does_nothing shows Return does
// not search. The click is what runs the query.
void search(KarvelV7_5& w, const QString& word) {
    w.entry_search->setText(word);
    click(w.btn_search);
}

// An invalid rect means the row does not exist or is not laid out. The double-click goes to the
// viewport at the row's centre, since the view receives its mouse events there.
void double_click_row(KarvelV7_5& w, int row) {
    const QRect rect = w.listbox_templates->visualRect(w.template_model->index(row));
    QVERIFY(rect.isValid());
    QTest::mouseDClick(w.listbox_templates->viewport(), Qt::LeftButton, {}, rect.center());
}

// Class 0, its first pupil and the subject at `subject`, each picked as a user does.
void choose_pupil_and_subject(KarvelV7_5& w, int subject) {
    // Class, then pupil, then subject. In refreshes_only_after_a_complete_choice the list
    // refreshes only once both pupil and subject are chosen, so this order ends with a refresh.
    user_pick(w.combo_class, 0);
    user_pick(w.combo_student, 0);
    user_pick(w.combo_subject, subject);
}

// Types `text` key by key, as a keyboard with an input method would deliver it.
void type_text(QWidget* widget, const QString& text) {
    // Sends one key event per UTF-16 unit, with Key_unknown and the character as event text, so
    // line edits and text edits insert it as typed input.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
}

QString counter_text(const KarvelV7_5& w) { return w.lbl_char_count->text(); }

}  // namespace

class TemplatesTest : public QObject {
    Q_OBJECT

private slots:
    // Each case starts from a fresh window, so the model has no rows before the search click.
    void query_cases_data() {
        QTest::addColumn<int>("subject");  // -1: none chosen
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("stored");  // "" for a notice row

        QTest::newRow("subject alone") << kKokugo << "" << QStringList{kKokugo1, kKokugo2}
                                       << QStringList{kKokugo1, kKokugo2};
        QTest::newRow("subject without templates") << kRika << "" << QStringList{kNoMatch} << QStringList{""};
        QTest::newRow("neither") << -1 << "" << QStringList{kChoose} << QStringList{""};
        // The middle character is an ideographic space. QString::trimmed treats it as whitespace,
        // so this word counts as empty.
        QTest::newRow("blanks-only word, no subject") << -1 << " 　 " << QStringList{kChoose} << QStringList{""};
        QTest::newRow("blanks-only word counts as empty") << kKokugo << " 　\t" << QStringList{kKokugo1, kKokugo2}
                                                          << QStringList{kKokugo1, kKokugo2};
        // With no subject chosen, the shown text gets the subject prefix but the stored text stays
        // bare. Insertion uses the stored text.
        QTest::newRow("word across subjects") << -1 << "支援" << QStringList{"【算数】 " + kSansu2}
                                              << QStringList{kSansu2};
        QTest::newRow("word trimmed") << -1 << "　支援 " << QStringList{"【算数】 " + kSansu2} << QStringList{kSansu2};
        // The word is searched only inside the chosen subject: ブロック occurs only in an 算数 text, so
        // 国語 finds nothing.
        QTest::newRow("word within the subject only") << kKokugo << "ブロック" << QStringList{kNoMatch}
                                                      << QStringList{""};
        QTest::newRow("word within its subject") << kSansu << "ブロック" << QStringList{kSansu1} << QStringList{kSansu1};
        // % and _ reach the query as LIKE wildcards, so "%" matches every text and "音_" matches 音
        // followed by any one character, which only kKokugo2 contains.
        QTest::newRow("percent matches everything") << kKokugo << "%" << QStringList{kKokugo1, kKokugo2}
                                                    << QStringList{kKokugo1, kKokugo2};
        QTest::newRow("underscore is any one character") << kKokugo << "音_" << QStringList{kKokugo2}
                                                         << QStringList{kKokugo2};
        QTest::newRow("percent across subjects")
            << -1 << "%"
            << QStringList{"【国語】 " + kKokugo1, "【国語】 " + kKokugo2, "【算数】 " + kSansu1, "【算数】 " + kSansu2}
            << QStringList{kKokugo1, kKokugo2, kSansu1, kSansu2};
        QTest::newRow("no match across subjects") << -1 << "存在しない語" << QStringList{kNoMatch} << QStringList{""};
        // The word is compared as text. The COUNT check at the end of query_cases confirms the
        // templates table still holds four rows after this case.
        QTest::newRow("quote in the word is plain text") << -1 << "'; DROP TABLE templates; --"
                                                         << QStringList{kNoMatch} << QStringList{""};
    }

    // The search button on a fresh file, with the subject set and no pupil.
    void query_cases() {
        QFETCH(int, subject);
        QFETCH(QString, word);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, stored);

        WindowFixture f;
        KarvelV7_5& w = f.open();
        // Opening the window does not fill the list; only a refresh does.
        QCOMPARE(w.template_model->rowCount(), 0);  // empty until the first refresh
        set_combo_position(w.combo_subject, subject);
        search(w, word);

        QCOMPARE(shown_rows(w), shown);
        QStringList stored_texts;
        for (const auto& row : w.template_model->rows()) {
            stored_texts << row.stored;
            const bool notice = row.kind == templates::RowKind::Notice;
            // Notice rows, and only notice rows, have empty stored text. Insertion relies on this
            // to ignore notices.
            QCOMPARE(notice, row.stored.isEmpty());
        }
        QCOMPARE(stored_texts, stored);
        // The search field is not rewritten with the trimmed word.
        QCOMPARE(w.entry_search->text(), word);  // the field keeps the word as typed
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM templates"), 4);
    }

    // LIKE semantics beyond the seed: ASCII letters match regardless of case, other letters
    // do not; a template whose subject no longer exists is left out of the search across
    // subjects; rows come in the order the database returns them.
    void query_function_like_semantics() {
        WindowFixture f;
        // Rows chosen to probe LIKE: an ASCII uppercase text and a full-width one in subject 1,
        // one under subject id 99 that no subject row has, and a mixed-case one in subject 2.
        f.exec("INSERT INTO templates (subject_id, template_text) VALUES (1, 'ABCを使う'), "
               "(1, 'ＡＢＣを使う'), (99, 'abc孤立'), (2, 'xAbCx')");
        // Calls query_templates on the data file directly, without a window. An empty optional
        // means a search across subjects.
        const auto shown = [&](std::optional<std::int64_t> subject, const QString& word) {
            QStringList out;
            for (const auto& r : templates::query_templates(f.db, subject, word)) out << r.shown;
            return out;
        };
        // SQLite LIKE folds case only for ASCII letters, so "abc" matches ABC but not the
        // full-width ＡＢＣ.
        QCOMPARE(shown(1, "abc"), QStringList({"ABCを使う"}));
        QCOMPARE(shown(1, "ａｂｃ"), QStringList({kNoMatch}));  // full-width letters keep their case
        // The prefixes show ids 1 and 2 are 国語 and 算数. The id-99 row is missing because it has no
        // subject to name, and rows keep insertion order.
        QCOMPARE(shown(std::nullopt, "abc"), QStringList({"【国語】 ABCを使う", "【算数】 xAbCx"}));
        // Asked for directly by its subject id, the orphaned row is still found.
        QCOMPARE(shown(99, ""), QStringList({"abc孤立"}));
    }

    // A class pick and a subject pick without a pupil leave the list as it was; a completed
    // switch with both chosen refreshes it and applies the search word.
    void refreshes_only_after_a_complete_choice() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // The search button works before any class or pupil is chosen.
        search(w, "支援");
        const QStringList after_search{"【算数】 " + kSansu2};
        QCOMPARE(shown_rows(w), after_search);

        // A subject pick with no pupil chosen leaves the list untouched, even though the word no
        // longer fits the new subject.
        user_pick(w.combo_subject, kKokugo);
        QCOMPARE(shown_rows(w), after_search);
        user_pick(w.combo_class, 0);
        QCOMPARE(shown_rows(w), after_search);

        // The word 支援 is still in the field and is applied to 国語, which has no match.
        user_pick(w.combo_student, 0);  // now both are chosen: 国語 filtered by "支援"
        QCOMPARE(shown_rows(w), QStringList({kNoMatch}));
        user_pick(w.combo_subject, kSansu);
        QCOMPARE(shown_rows(w), QStringList({kSansu2}));
        // Even after a complete choice, a class pick does not refresh the list.
        user_pick(w.combo_class, 1);  // a class pick leaves it again
        QCOMPARE(shown_rows(w), QStringList({kSansu2}));
    }

    void clear_search_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("with a subject") << kKokugo << QStringList{kKokugo1, kKokugo2};
        QTest::newRow("without a subject") << -1 << QStringList{kChoose};
    }

    void clear_search() {
        QFETCH(int, subject);
        QFETCH(QStringList, shown);
        WindowFixture f;
        KarvelV7_5& w = f.open();
        set_combo_position(w.combo_subject, subject);
        // The word matches nothing, so the list shows kNoMatch before the clear.
        search(w, "存在しない語");
        QCOMPARE(shown_rows(w), QStringList({kNoMatch}));
        // Clearing empties the field and reruns the query without a word: the subject's templates,
        // or kChoose when no subject is chosen.
        click(w.btn_clear_search);
        QCOMPARE(w.entry_search->text(), QString());
        QCOMPARE(shown_rows(w), shown);
    }

    // A double-click on a template row inserts its stored text (never the subject prefix),
    // marks the remark changed and refreshes the counter; a later switch asks the question.
    void double_click_inserts_stored_text() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // Only a class is chosen. Insertion does not wait for a pupil.
        user_pick(w.combo_class, 0);
        search(w, "支援");
        // Row 0 is shown as "【算数】 " + kSansu2, but only kSansu2 goes into the editor.
        double_click_row(w, 0);
        QCOMPARE(w.editor_text(), kSansu2);
        QVERIFY(w.is_changed);
        // The counter counts code points (code_point_length), not UTF-16 units.
        QVERIFY2(counter_text(w).startsWith(QString("現在の文字数: %1 文字").arg(code_point_length(kSansu2))),
                 qPrintable(counter_text(w)));
        // Insertion leaves keyboard focus where it was.
        QVERIFY(!w.text_shoken->hasFocus());

        // The single queued answer, false, is used by the one question that the changed remark
        // triggers on the pupil switch. The inserted text stays in the editor afterwards.
        f.dialogs.answers = {false};
        user_pick(w.combo_student, 0);
        QCOMPARE(f.dialogs.count("question"), 1);
        QCOMPARE(w.editor_text(), kSansu2);
    }

    void double_click_on_notice_row_does_nothing_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no match") << kRika << kNoMatch;
        QTest::newRow("choose or search") << -1 << kChoose;
    }

    void double_click_on_notice_row_does_nothing() {
        QFETCH(int, subject);
        QFETCH(QString, notice);
        WindowFixture f;
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 0);
        // Without a subject, clicking search is what produces the kChoose notice.
        if (subject >= 0) user_pick(w.combo_subject, subject);
        else click(w.btn_search);
        QCOMPARE(shown_rows(w), QStringList({notice}));
        // The draft is typed through key events, then is_changed is reset, so any stray insertion
        // would show up as a changed flag or a new counter.
        w.text_shoken->setFocus();
        type_text(w.text_shoken, "下書き");
        w.is_changed = false;
        const QString counter = counter_text(w);

        double_click_row(w, 0);
        // The double-click still selects the notice row, so notices are ignored by the insertion
        // step, not by refusing the selection.
        QCOMPARE(w.listbox_templates->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(w.editor_text(), QString("下書き"));
        QVERIFY(!w.is_changed);
        QCOMPARE(counter_text(w), counter);

        // A double-click where no row is selected does nothing either.
        w.listbox_templates->clearSelection();
        // Called directly with an empty selection, which is the state a double-click on blank
        // space would leave.
        w.insert_template();
        QCOMPARE(w.editor_text(), QString("下書き"));
        QVERIFY(!w.is_changed);
    }

    // Right after a remark is loaded, two double-clicks append the two templates to its end.
    void two_insertions_append_to_loaded_remark() {
        WindowFixture f;
        // The seed pupil and 国語 are looked up by name, so the saved remark below targets ids that
        // exist.
        const qint64 pupil = f.query_int("SELECT id FROM students WHERE name = '水野 大輝'");
        const qint64 subject = f.query_int("SELECT id FROM subjects WHERE name = '国語'");
        // The three positional values are pupil id, subject id and remark text.
        f.exec(QString("INSERT INTO evaluation_results VALUES (%1, %2, '保存済みの所見。')").arg(pupil).arg(subject));
        KarvelV7_5& w = f.open();
        // The complete choice loads the saved remark and lists the 国語 templates.
        choose_pupil_and_subject(w, kKokugo);
        QCOMPARE(w.editor_text(), QString("保存済みの所見。"));
        QCOMPARE(shown_rows(w), QStringList({kKokugo1, kKokugo2}));

        // The cursor ends up after the loaded remark, so each insertion lands after the previous
        // one: remark, then kKokugo1, then kKokugo2.
        double_click_row(w, 0);
        double_click_row(w, 1);
        QCOMPARE(w.editor_text(), "保存済みの所見。" + kKokugo1 + kKokugo2);
        QVERIFY(w.is_changed);
    }

    // The template goes in at the cursor; the selected text beside it is not replaced.
    void insertion_beside_selection_data() {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QString>("selected_after");
        QTest::newRow("selection after the cursor stays selected") << 7 << QString("ええええ");
        QTest::newRow("selection before the cursor") << 0 << QString();
    }

    void insertion_beside_selection() {
        QFETCH(int, anchor);
        QFETCH(QString, selected_after);
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // Seven characters. With the anchor at 7, the cursor moves to 3 and selects ええええ after it;
        // with the anchor at 0, it selects あああ before it. Either way the cursor sits at 3.
        w.set_editor_text("あああええええ");
        QTextCursor cursor = w.text_shoken->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.text_shoken->setTextCursor(cursor);
        set_combo_position(w.combo_subject, kKokugo);
        click(w.btn_search);

        // Row 1 is kKokugo2. It goes in at position 3, between あああ and ええええ. In the first case the
        // selection after it survives; in the second nothing stays selected.
        double_click_row(w, 1);
        QCOMPARE(w.editor_text(), "あああ" + kKokugo2 + "ええええ");
        QCOMPARE(w.text_shoken->textCursor().selectedText(), selected_after);
        QVERIFY(w.is_changed);
    }

    void registration_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("search_word");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("shown");  // the list afterwards

        // The leading ASCII and ideographic spaces and the trailing tab are trimmed before
        // storing. The new row comes last in the refreshed list.
        QTest::newRow("trimmed and listed") << kKokugo << "" << " 　新しい文例です。\t" << true
                                            << QStringList{kKokugo1, kKokugo2, "新しい文例です。"};
        // The row is stored, but the refresh after registration applies the word already in the
        // search field, so only the 音読 text is listed.
        QTest::newRow("filtered out by the search word") << kKokugo << "音読" << "新しい文例です。" << true
                                                         << QStringList{kKokugo2};
        QTest::newRow("shown when the search word matches") << kRika << "実験" << "実験の手順を守れました。" << true
                                                            << QStringList{"実験の手順を守れました。"};
        // With no subject nothing is stored and the list is not refreshed, so it stays empty and
        // the typed text stays in the field.
        QTest::newRow("no subject") << -1 << "" << "新しい文例です。" << false << QStringList{};
        // Text that trims to empty is rejected like a missing subject.
        QTest::newRow("blanks only") << kKokugo << "" << " 　 " << false << QStringList{};
    }

    void registration() {
        QFETCH(int, subject);
        QFETCH(QString, search_word);
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        QFETCH(QStringList, shown);

        WindowFixture f;
        KarvelV7_5& w = f.open();
        set_combo_position(w.combo_subject, subject);
        w.entry_search->setText(search_word);
        w.entry_new_template->setFocus();
        type_text(w.entry_new_template, typed);
        click(w.btn_add_template);

        const QString trimmed = typed.trimmed();
        if (stored) {
            // The subjects vector is indexed by combo position, so this is the id of the chosen
            // subject.
            const qint64 subject_id = w.subjects[size_t(subject)].id;
            QCOMPARE(f.query_int("SELECT COUNT(*) FROM templates"), 5);
            QCOMPARE(f.query_text("SELECT template_text FROM templates ORDER BY id DESC LIMIT 1"), trimmed);
            QCOMPARE(f.query_int("SELECT subject_id FROM templates ORDER BY id DESC LIMIT 1"), subject_id);
            // The field is cleared only on success; on rejection it keeps its text.
            QCOMPARE(w.entry_new_template->text(), QString());
        } else {
            QCOMPARE(f.query_int("SELECT COUNT(*) FROM templates"), 4);
            QCOMPARE(w.entry_new_template->text(), typed);  // the field keeps its text
        }
        QCOMPARE(shown_rows(w), shown);
        QCOMPARE(w.entry_search->text(), search_word);
        // Registering a template does not mark the remark as changed.
        QVERIFY(!w.is_changed);
    }

    // The same text may be registered again; each registration is one more row.
    void registration_repeats() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        set_combo_position(w.combo_subject, kRika);
        // Registration does not deduplicate: the same text twice gives two rows.
        for (int i = 0; i < 2; ++i) {
            w.entry_new_template->setText("同じ文例");
            click(w.btn_add_template);
        }
        QCOMPARE(shown_rows(w), QStringList({"同じ文例", "同じ文例"}));
    }

    // Enter in either field starts nothing.
    void enter_in_fields_does_nothing() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        set_combo_position(w.combo_subject, kKokugo);
        w.entry_search->setText("音読");
        w.entry_search->setFocus();
        // Return in the search field does not run a query, so the model keeps no rows.
        QTest::keyClick(w.entry_search, Qt::Key_Return);
        QCOMPARE(w.template_model->rowCount(), 0);
        w.entry_new_template->setText("登録しない");
        w.entry_new_template->setFocus();
        QTest::keyClick(w.entry_new_template, Qt::Key_Return);
        // Both Return and the keypad Enter are checked.
        QTest::keyClick(w.entry_new_template, Qt::Key_Enter);
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM templates"), 4);
        QCOMPARE(w.entry_new_template->text(), QString("登録しない"));

        // Nor does a key on the list.
        click(w.btn_search);
        w.listbox_templates->setFocus();
        w.listbox_templates->setCurrentIndex(w.template_model->index(0));
        QTest::keyClick(w.listbox_templates, Qt::Key_Return);
        QTest::keyClick(w.listbox_templates, Qt::Key_Space);
        QCOMPARE(w.editor_text(), QString());
    }

    // A failing data file ends the handler: the list stays empty, the text stays in its field.
    void database_error_leaves_list_empty() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        set_combo_position(w.combo_subject, kKokugo);
        click(w.btn_search);
        QCOMPARE(w.template_model->rowCount(), 2);
        // The table is dropped behind the open window. The next search fails, and the model ends
        // with 0 rows rather than keeping its 2.
        f.exec("DROP TABLE templates");
        click(w.btn_search);
        QCOMPARE(w.template_model->rowCount(), 0);

        w.entry_new_template->setText("消えない文例");
        // Registration fails on the missing table, and the typed text stays in the field.
        click(w.btn_add_template);
        QCOMPARE(w.entry_new_template->text(), QString("消えない文例"));
    }

    // The browser gets exactly these bytes, whatever the subject and the search word.
    void web_search_address() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // The first click is made with nothing chosen, the second with a subject and a word. Both
        // must produce the same address, so neither the subject nor the word enters it.
        click(w.btn_web_templates);
        set_combo_position(w.combo_subject, kSansu);
        w.entry_search->setText("ブロック");
        click(w.btn_web_templates);

        const QByteArray expected =
            "https://www.google.com/search?"
            "q=%E7%89%B9%E5%88%A5%E6%94%AF%E6%8F%B4%E5%AD%A6%E7%B4%9A+%E9%80%9A%E7%9F%A5%E8%A1%A8"
            "+%E6%89%80%E8%A6%8B+%E6%96%87%E4%BE%8B";
        // The fixture's desktop records requested addresses and paths instead of opening them.
        QCOMPARE(f.desktop.urls, std::vector<QByteArray>({expected, expected}));
        QVERIFY(f.desktop.paths.isEmpty());
    }

    void reference_folder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opened");
        QTest::newRow("unset") << "unset" << false;
        QTest::newRow("removed since") << "removed" << false;
        QTest::newRow("existing") << "existing" << true;
        QTest::newRow("existing, the desktop fails") << "fails" << true;
    }

    void reference_folder() {
        QFETCH(QString, kind);
        QFETCH(bool, opened);
        WindowFixture f;
        // The folder name holds a space and non-ASCII characters, and the same string must reach
        // the desktop unchanged.
        const QString folder = f.dir.filePath("資料 フォルダ");
        QVERIFY(QDir().mkpath(folder));
        if (kind != "unset") f.exec(QString("INSERT INTO config VALUES ('folder_path', '%1')").arg(folder));
        KarvelV7_5& w = f.open();
        // The folder is removed after the window opens, so existence is checked at click time, not
        // at load.
        if (kind == "removed") QVERIFY(QDir(folder).removeRecursively());
        // In the fails case the open is still attempted and its path recorded; no dialog follows.
        f.desktop.result = kind != "fails";  // a failure is reported on standard error only

        click(w.btn_reference_folder);
        QCOMPARE(f.desktop.paths, opened ? QStringList{folder} : QStringList{});
        QVERIFY(f.desktop.urls.empty());
        QVERIFY(f.dialogs.shown.empty());
    }

    // Colours; five rows of its own font high, also after its font changes; the scroll bar is
    // always there and moves with the list both ways; the fields ask for 20 characters.
    void list_and_field_measures() {
        WindowFixture f;
        // Fifty extra 社会 templates make the list taller than its five visible rows, so it must
        // scroll.
        for (int i = 0; i < 50; ++i)
            f.exec(QString("INSERT INTO templates (subject_id, template_text) SELECT id, '社会の文例%1' FROM subjects WHERE name = '社会'").arg(i));
        KarvelV7_5& w = f.open();
        QListView* list = w.listbox_templates;
        const QImage empty_list = list->viewport()->grab().toImage();
        QCOMPARE(empty_list.pixelColor(empty_list.rect().center()), QColor("#F8F9FA"));
        const QImage folder_button = w.btn_reference_folder->grab().toImage();
        QCOMPARE(folder_button.pixelColor(2, 2), QColor("#34495E"));
        QCOMPARE(w.btn_reference_folder->font().pointSize(), 8);
        QVERIFY(w.btn_reference_folder->font().bold());

        // Position 2 yields exactly the 50 inserted rows, so that subject has no seed templates.
        set_combo_position(w.combo_subject, 2);
        click(w.btn_search);
        QCOMPARE(w.template_model->rowCount(), 50);
        const auto five_lines = [&] {
            // Five line spacings plus the frame at top and bottom.
            return 5 * QFontMetrics(list->font()).lineSpacing() + 2 * list->frameWidth();
        };
        const auto row_height = [&] { return list->visualRect(w.template_model->index(0)).height(); };
        QCOMPARE(list->font().family(), QString("MS Gothic"));
        QCOMPARE(list->font().pointSize(), 10);
        QCOMPARE(list->sizeHint().height(), five_lines());
        QVERIFY(list->height() >= five_lines());
        QCOMPARE(row_height(), QFontMetrics(list->font()).lineSpacing());
        // The width counts 20 characters, both frame sides and the scroll bar's width, because the
        // bar is always shown.
        QCOMPARE(list->sizeHint().width(), 20 * char_width(list->font()) + 2 * list->frameWidth() +
                                               list->verticalScrollBar()->sizeHint().width());

        // processEvents lets the font change and resize settle. The size hint and row height must
        // follow the new font.
        list->setFont(w.mono_font(19));
        QCoreApplication::processEvents();
        QCOMPARE(list->sizeHint().height(), five_lines());
        QVERIFY(list->height() >= five_lines());
        QCOMPARE(row_height(), QFontMetrics(list->font()).lineSpacing());

        const int cw = char_width(w.entry_search->font());
        // 20 characters plus 8 pixels.
        QCOMPARE(w.entry_search->sizeHint().width(), 20 * cw + 8);
        QCOMPARE(w.entry_new_template->sizeHint().width(), 20 * cw + 8);
        QCOMPARE(w.entry_search->font().pointSize(), 10);

        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        list->scrollToBottom();
        QVERIFY(bar->value() > 0);
        bar->setValue(0);
        // The top row's index equals the scroll bar value, so the list scrolls one item per step:
        // a value of 10 puts row 10 at the top.
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 0);
        bar->setValue(10);
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 10);
    }
};

// QTEST_MAIN creates the application and runs every private slot, with each _data slot feeding its
// test.
QTEST_MAIN(TemplatesTest)
#include "test_templates.moc"
