// The folder and API-key sections of the setup tab, through the real window over a fresh data
// file, with the folder chooser and the credential store scripted; and the masked key field.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "setup/masked_entry.h"
#include "setup/settings.h"
#include "support/test_env.h"

namespace {

// Types into a field as the teacher does, one character per key press (the field is emptied
// first). Characters outside ASCII come as key events carrying their text, as an input method
// delivers them.
void type_into(QLineEdit* entry, const QString& text) {
    // Emptying first makes the field hold exactly the typed text afterwards; iterating over code
    // points rather than UTF-16 units means a character outside the BMP, such as an emoji, arrives
    // as one key event instead of two surrogate halves.
    entry->clear();
    for (const uint cp : text.toUcs4()) {
        // Rebuilds a one-character string from the single code point; toUcs4 yields uint values,
        // read here as char32_t of the same width.
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // ASCII goes through QTest::keyClick, which maps the char to a real key; any other
        // character has no key code, so a Key_unknown press and release carrying the text are sent
        // straight to the field.
        if (cp < 0x80) {
            QTest::keyClick(entry, char(cp));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(entry, &press);
            QApplication::sendEvent(entry, &release);
        }
    }
}

// Sends the platform's own binding for a standard action (Copy, Cut, Paste) to the widget, so the
// test does not depend on which keys the platform uses.
void press(QWidget* w, QKeySequence::StandardKey key) { QTest::keySequence(w, QKeySequence(key)); }

// Searches the file's raw bytes for the UTF-8 form of text; a file that cannot be opened counts as
// not containing it. Used to prove that a key never reached the data file.
bool file_contains(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.readAll().contains(text.toUtf8());
}

// Exact message texts the tests expect: the first after a key is stored in the credential store,
// the second when the store could not take it and the key is kept for this run only.
const QString kSavedText = QStringLiteral("先生個人のAPIキーを安全に保存しました。");
const QString kRunOnlyText =
    QStringLiteral("APIキーを安全な保管場所に保存できませんでした。\nこのキーは今回の起動中のみ使用します。");

}  // namespace

// Each test builds its own WindowFixture, so the data file, the queue of scripted dialog answers,
// the recorded dialogs and the fake credential store all start fresh for every test.
class SetupSettings : public QObject {
    Q_OBJECT

    KarvelV7_5& open_setup(WindowFixture& f) {
        // Opens the window through the fixture and switches its notebook to the setup tab before
        // any widget on it is used.
        KarvelV7_5& w = f.open();
        w.notebook->setCurrentWidget(w.tab_master);
        return w;
    }

    void choose_folder(WindowFixture& f, KarvelV7_5& w, const QString& answer) {
        // The scripted chooser takes its answer from this queue, so the answer has to be queued
        // before the click that opens the chooser.
        f.dialogs.folders.push_back(answer);
        QTest::mouseClick(w.btn_select_folder, Qt::LeftButton);
    }

    void save_key(KarvelV7_5& w, const QString& typed) {
        // Types the key character by character and then clicks save, as the teacher would.
        type_into(w.entry_api_key, typed);
        QTest::mouseClick(w.btn_save_api_key, Qt::LeftButton);
    }

    QString folder_row(WindowFixture& f) {
        // The stored folder path; config_rows counts the rows for one key, which shows whether a
        // second save replaced the row or added another.
        return f.query_text(QStringLiteral("SELECT value FROM config WHERE key = 'folder_path'"));
    }
    qint64 config_rows(WindowFixture& f, const char* key) {
        return f.query_int(QStringLiteral("SELECT COUNT(*) FROM config WHERE key = '%1'").arg(QLatin1String(key)));
    }

private slots:
    // Runs before every test; clearing the clipboard keeps one test's copied text from being seen
    // by the next.
    void init() { QApplication::clipboard()->clear(); }

    // ---- Reference folder ----

    void chosen_folder_is_stored_and_shown_after_restart() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        QVERIFY(w.entry_folder_path->text().isEmpty());
        // A path with a space and non-ASCII characters, which must come back unchanged in the
        // field, in the folder_path member and in the stored row.
        const QString path = f.dir.filePath(QStringLiteral("資料 2024/国語"));
        choose_folder(f, w, path);
        QCOMPARE(f.dialogs.count(QStringLiteral("folder")), 1);
        QCOMPARE(w.entry_folder_path->text(), path);
        QCOMPARE(w.folder_path, path);
        QCOMPARE(folder_row(f), path);

        // A second choice replaces the one row.
        const QString other = f.dir.filePath(QStringLiteral("other"));
        choose_folder(f, w, other);
        QCOMPARE(config_rows(f, "folder_path"), 1);
        QCOMPARE(folder_row(f), other);
        // dialogs.shown records every dialog, so exactly two means the two choosers appeared and
        // no message box did.
        QCOMPARE(f.dialogs.shown.size(), size_t(2));  // the two choosers, no message

        // Opening again from the same fixture reads the same data file, so this stands for a
        // restart.
        KarvelV7_5& again = f.open();
        QCOMPARE(again.entry_folder_path->text(), other);
        QCOMPARE(again.folder_path, other);
    }

    void cancelled_chooser_changes_nothing() {
        WindowFixture f;
        // Inserted before the window opens, so the path is loaded at start and shown in the field.
        f.exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('folder_path', '/srv/school')"));
        KarvelV7_5& w = open_setup(f);
        QCOMPARE(w.entry_folder_path->text(), QStringLiteral("/srv/school"));
        // No answer is queued, so the scripted chooser returns an empty string, which the handler
        // must treat as a cancel.
        QTest::mouseClick(w.btn_select_folder, Qt::LeftButton);  // the chooser answers ""
        QCOMPARE(f.dialogs.count(QStringLiteral("folder")), 1);
        QCOMPARE(w.entry_folder_path->text(), QStringLiteral("/srv/school"));
        QCOMPARE(w.folder_path, QStringLiteral("/srv/school"));
        QCOMPARE(folder_row(f), QStringLiteral("/srv/school"));
        QCOMPARE(config_rows(f, "folder_path"), 1);
    }

    void typed_folder_text_is_neither_stored_nor_used() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        choose_folder(f, w, QStringLiteral("/srv/school"));
        // Editing the field by hand changes neither folder_path nor the row; only the chooser sets
        // them.
        type_into(w.entry_folder_path, QStringLiteral("/typed/by hand"));
        QCOMPARE(w.folder_path, QStringLiteral("/srv/school"));
        QCOMPARE(folder_row(f), QStringLiteral("/srv/school"));

        // A roster change reloads the settings but does not refill the fields.
        w.entry_new_class->setText(QStringLiteral("支援3組"));
        w.entry_new_teacher->setText(QStringLiteral("山田"));
        // The seed has two classes, so a successful add leaves three; the add reloads the
        // settings.
        QTest::mouseClick(w.btn_add_class, Qt::LeftButton);
        QCOMPARE(w.classes.size(), size_t(3));
        // The field still shows the hand-typed text after the reload, while the member keeps the
        // chosen path.
        QCOMPARE(w.entry_folder_path->text(), QStringLiteral("/typed/by hand"));
        QCOMPARE(w.folder_path, QStringLiteral("/srv/school"));

        KarvelV7_5& again = f.open();
        // After a restart the field shows the stored path, not what was typed.
        QCOMPARE(again.entry_folder_path->text(), QStringLiteral("/srv/school"));
    }

    void folder_store_keeps_the_path_exactly() {
        WindowFixture f;
        // Leading and trailing spaces, backslashes, a single quote and a semicolon; the test
        // expects the stored row to match byte for byte, so no trimming or escaping may show.
        const QString path = QStringLiteral(" C:\\Users\\先生\\O'Brien; 資料 ");
        setup::store_folder_path(f.db, path);
        QCOMPARE(folder_row(f), path);
    }

    // ---- API key ----

    void saved_key_is_trimmed_stored_and_used_data() {
        // QTest runs saved_key_is_trimmed_stored_and_used once per row added here, fetching typed
        // and key by column name.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("as typed") << QStringLiteral("AIza-key-1") << QStringLiteral("AIza-key-1");
        QTest::newRow("ascii blanks") << QStringLiteral("  AIza-key-2 ") << QStringLiteral("AIza-key-2");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000AIza key 3\u3000 ")
                                           << QStringLiteral("AIza key 3");
    }
    void saved_key_is_trimmed_stored_and_used() {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // An old data file's row that the start could not move (it came in after the load).
        f.exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('api_key', 'old-row-key')"));
        save_key(w, typed);

        // credentials.key is optional, so it is compared against an engaged optional holding the
        // trimmed key.
        QCOMPARE(f.credentials.key, std::optional<QString>(key));
        QCOMPARE(w.api_key, key);
        QCOMPARE(config_rows(f, "api_key"), 0);
        // The raw bytes of the data file must not contain the key anywhere.
        QVERIFY(!file_contains(f.db, key));
        // The field keeps the untrimmed text for now; the trimmed key shows in the field only
        // after the restart below.
        QCOMPARE(w.entry_api_key->text(), typed);  // the field keeps what was typed
        QCOMPARE(f.dialogs.shown.size(), size_t(1));
        QCOMPARE(f.dialogs.last()->kind, QStringLiteral("information"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("完了"));
        QCOMPARE(f.dialogs.last()->text, kSavedText);

        KarvelV7_5& again = f.open();
        QCOMPARE(again.entry_api_key->text(), key);
        QCOMPARE(again.api_key, key);
    }

    void blank_key_field_does_nothing_data() {
        QTest::addColumn<QString>("typed");
        // Empty, ASCII blanks and ideographic blanks all trim to nothing, so each must leave the
        // stored key, the in-memory key and the dialogs untouched.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000 \u3000");
    }
    void blank_key_field_does_nothing() {
        QFETCH(QString, typed);
        WindowFixture f;
        // Set before the window opens, so the window loads it as its key.
        f.credentials.key = QStringLiteral("saved-before");
        KarvelV7_5& w = open_setup(f);
        QCOMPARE(w.api_key, QStringLiteral("saved-before"));
        save_key(w, typed);
        // writes counts write attempts on the fake store; zero means the handler stopped before
        // trying to store anything.
        QCOMPARE(f.credentials.writes, 0);
        QCOMPARE(f.credentials.key, std::optional<QString>(QStringLiteral("saved-before")));
        QCOMPARE(w.api_key, QStringLiteral("saved-before"));
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    void unwritable_store_gives_run_only_key_data() {
        // true: the store is present but refuses writes; false: the store cannot be reached at
        // all. Writing fails in both cases.
        QTest::addColumn<bool>("reachable");
        QTest::newRow("store refuses writes") << true;
        QTest::newRow("store cannot be reached") << false;
    }
    void unwritable_store_gives_run_only_key() {
        QFETCH(bool, reachable);
        WindowFixture f;
        f.credentials.key = QStringLiteral("saved-before");
        f.credentials.writable = false;
        f.credentials.reachable = reachable;
        // With no reachable store an old row serves at start and stays.
        if (!reachable)
            f.exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('api_key', 'old-row-key')"));
        KarvelV7_5& w = open_setup(f);
        // The padded input is trimmed to "run-only-key", which the window uses for this run
        // without storing it.
        save_key(w, QStringLiteral("  run-only-key "));

        QCOMPARE(w.api_key, QStringLiteral("run-only-key"));
        // The store still holds the key it had before, since the write was refused or never
        // reached it.
        QCOMPARE(f.credentials.key, std::optional<QString>(QStringLiteral("saved-before")));
        QCOMPARE(f.dialogs.shown.size(), size_t(1));
        QCOMPARE(f.dialogs.last()->kind, QStringLiteral("warning"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("注意"));
        QCOMPARE(f.dialogs.last()->text, kRunOnlyText);
        // Written to no file: the data file holds neither the key nor a new row.
        QVERIFY(!file_contains(f.db, QStringLiteral("run-only-key")));
        // With a reachable store no row was ever present; with an unreachable one the old row
        // inserted above is still the only row, and the save added none.
        QCOMPARE(config_rows(f, "api_key"), reachable ? 0 : 1);

        // The next start knows nothing of it.
        KarvelV7_5& again = f.open();
        // Only checks that the next start does not use the run-only key, whatever key it does
        // load.
        QVERIFY(again.api_key != QStringLiteral("run-only-key"));
    }

    void failed_row_delete_keeps_former_key() {
        WindowFixture f;
        f.credentials.key = QStringLiteral("saved-before");
        KarvelV7_5& w = open_setup(f);
        // Removing the config table after the window opened makes the save's step on the data file
        // fail.
        f.exec(QStringLiteral("DROP TABLE config"));
        save_key(w, QStringLiteral("new-key"));
        // The handler ended at the data file's failure: no message, the former key serves.
        QCOMPARE(w.api_key, QStringLiteral("saved-before"));
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    // ---- The masked key field ----

    void key_field_shows_one_asterisk_per_character() {
        WindowFixture f;
        // A 15-character key, so the field must show 15 asterisks.
        f.credentials.key = QStringLiteral("AIza-0123456789");
        KarvelV7_5& w = open_setup(f);
        // The key field is a MaskedEntry in password echo mode, holding the real text while
        // displaying only asterisks.
        QVERIFY(qobject_cast<MaskedEntry*>(w.entry_api_key));
        QCOMPARE(w.entry_api_key->echoMode(), QLineEdit::Password);
        QCOMPARE(w.entry_api_key->text(), QStringLiteral("AIza-0123456789"));
        QCOMPARE(w.entry_api_key->displayText(), QString(15, u'*'));
        // A window style sheet set again later keeps the asterisks.
        w.setStyleSheet(w.styleSheet());
        QCOMPARE(w.entry_api_key->displayText(), QString(15, u'*'));
    }

    void copy_and_cut_yield_asterisks_never_the_key() {
        WindowFixture f;
        f.credentials.key = QStringLiteral("secret-key");
        KarvelV7_5& w = open_setup(f);
        QLineEdit* entry = w.entry_api_key;
        QClipboard* clipboard = QApplication::clipboard();
        // Focus lets the key sequences below reach the field.
        entry->setFocus();

        // A known clipboard value, so any write to the clipboard is detectable.
        clipboard->setText(QStringLiteral("before"));
        entry->deselect();
        press(entry, QKeySequence::Copy);
        // With no selection the copy writes nothing and the clipboard keeps its earlier text.
        QCOMPARE(clipboard->text(), QStringLiteral("before"));  // nothing selected: nothing copied

        // Selects the first six characters, "secret"; the copy puts six asterisks on the clipboard
        // and leaves the field's text unchanged.
        entry->setSelection(0, 6);
        press(entry, QKeySequence::Copy);
        QCOMPARE(clipboard->text(), QStringLiteral("******"));
        QCOMPARE(entry->text(), QStringLiteral("secret-key"));

        entry->selectAll();
        // One asterisk per selected character: "secret-key" has 10.
        QCOMPARE(static_cast<MaskedEntry*>(entry)->masked_selection(), QString(10, u'*'));
        // Start 6, length 4 selects "-key"; cutting removes it from the text and puts "****" on
        // the clipboard.
        entry->setSelection(6, 4);
        press(entry, QKeySequence::Cut);
        QCOMPARE(clipboard->text(), QStringLiteral("****"));
        QCOMPARE(entry->text(), QStringLiteral("secret"));

        // Pasting inserts the clipboard's text unchanged.
        clipboard->setText(QStringLiteral("-XyZ"));
        entry->setCursorPosition(6);
        press(entry, QKeySequence::Paste);
        QCOMPARE(entry->text(), QStringLiteral("secret-XyZ"));
        // The clipboard still holds the pasted text and never the real key.
        QVERIFY(!clipboard->text().contains(QStringLiteral("secret")));
    }

    void masked_selection_counts_characters() {
        MaskedEntry entry;
        // With no text there is no selection, so the masked selection is empty.
        QCOMPARE(entry.masked_selection(), QString());
        // Four code points but five UTF-16 units, since the emoji is a surrogate pair; four
        // asterisks shows that the count is per code point.
        entry.setText(QStringLiteral("a\U0001F600b\u3000"));
        entry.selectAll();
        QCOMPARE(entry.masked_selection(), QStringLiteral("****"));
        entry.setReadOnly(true);
        entry.setSelection(0, 1);
        // Cut on a read-only field must neither put anything on the clipboard nor remove the
        // selected character.
        press(&entry, QKeySequence::Cut);  // a read-only field copies nothing and keeps its text
        QCOMPARE(entry.text(), QStringLiteral("a\U0001F600b\u3000"));
    }

    // ---- Layout and keys ----

    void enter_in_setup_fields_runs_nothing() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // Every setup field is filled, so an Enter that triggered an add or a save would have data
        // to act on.
        w.entry_new_class->setText(QStringLiteral("支援3組"));
        w.entry_new_teacher->setText(QStringLiteral("山田"));
        w.combo_master_class->setCurrentIndex(0);
        w.entry_new_student->setText(QStringLiteral("青木 蓮"));
        w.entry_api_key->setText(QStringLiteral("typed-key"));
        for (QWidget* field : std::initializer_list<QWidget*>{w.entry_folder_path, w.entry_new_class,
                                                              w.entry_new_teacher, w.entry_new_student,
                                                              w.entry_api_key}) {
            // Both the main Return key and the keypad Enter are pressed in every field.
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClick(field, Qt::Key_Enter);
        }
        // The seed counts are unchanged (2 classes, 4 students), no store write was attempted and
        // no dialog appeared.
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM classes"), 2);
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM students"), 4);
        QCOMPARE(f.credentials.writes, 0);
        // No key was stored at start and none was saved, so the in-memory key stays empty.
        QCOMPARE(w.api_key, QString());
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    void sections_and_rows_are_built_as_seen() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // Exact group box titles, including their padding spaces and symbols.
        QCOMPARE(w.frame_folder->title(), QStringLiteral(" \U0001F4C2 文例集資料フォルダの設定 "));
        QCOMPARE(w.frame_roster->title(), QStringLiteral(" \u2699\uFE0F 学級・児童の名簿管理 "));
        QCOMPARE(w.frame_api->title(), QStringLiteral(" \U0001F511 Gemini AI 接続設定（先生個人のAPIキー） "));
        // The three sections are stacked top to bottom: folder, roster, API key.
        QVERIFY(w.frame_folder->y() < w.frame_roster->y());
        QVERIFY(w.frame_roster->y() < w.frame_api->y());
        QCOMPARE(w.btn_select_folder->text(), QStringLiteral("フォルダを選択"));
        QCOMPARE(w.btn_save_api_key->text(), QStringLiteral("APIキーを保存"));
        // Both entries use the same fixed font family at 10 points.
        for (QLineEdit* entry : {w.entry_folder_path, w.entry_api_key}) {
            QCOMPARE(entry->font().family(), QStringLiteral("MS Gothic"));
            QCOMPARE(entry->font().pointSize(), 10);
        }
        // The entries fill their rows up to the button and grow with the window.
        QVERIFY(w.entry_folder_path->x() + w.entry_folder_path->width() < w.btn_select_folder->x());
        const int folder_width = w.entry_folder_path->width();
        const int key_width = w.entry_api_key->width();
        // The entry takes more than half of its frame's width.
        QVERIFY(folder_width > w.frame_folder->width() / 2);
        // processEvents lets the layout run; each entry growing by exactly 200 shows that it takes
        // all of the added width.
        w.resize(w.width() + 200, w.height());
        QApplication::processEvents();
        QCOMPARE(w.entry_folder_path->width(), folder_width + 200);
        QCOMPARE(w.entry_api_key->width(), key_width + 200);
    }

    void setup_fields_have_unique_accessible_names() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        // Every widget in the window, so each setup field's accessible name can be checked against
        // all the others.
        QList<QWidget*> all = w.findChildren<QWidget*>();
        for (QWidget* mine : std::initializer_list<QWidget*>{
                 w.entry_folder_path, w.btn_select_folder, w.entry_new_class, w.entry_new_teacher,
                 w.btn_add_class, w.combo_master_class, w.entry_new_student, w.btn_add_student,
                 w.entry_api_key, w.btn_save_api_key}) {
            // findChild returning this widget for its own name means no widget found before it
            // carries that name.
            QVERIFY(!mine->objectName().isEmpty());
            QCOMPARE(w.findChild<QWidget*>(mine->objectName()), mine);
            // Each field needs a non-empty accessible name; the failure message names the field.
            QVERIFY2(!mine->accessibleName().isEmpty(), qPrintable(mine->objectName()));
            // No other widget in the window may share this field's accessible name.
            for (QWidget* other : all)
                QVERIFY2(other == mine || other->accessibleName() != mine->accessibleName(),
                         qPrintable(mine->objectName() + QStringLiteral(" shares its name with ") +
                                    other->objectName()));
        }
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(SetupSettings)
#include "test_setup_settings.moc"
