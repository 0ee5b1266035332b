// The roster section of the setup tab: registering classes and pupils through the real window
// over a fresh data file, and what the main tab shows afterwards.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/widgets.h"
#include "setup/roster.h"
#include "support/test_env.h"

namespace {

// The item texts in list order, so two dropdowns or a before and after state can be compared as
// lists.
QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// The labels of the two classes the fixture's data file starts with, in the form name, " (",
// teacher, "先生)".
const QString kSeedLabel1 = QStringLiteral("支援1組 (森野先生)");
const QString kSeedLabel2 = QStringLiteral("支援2組 (川原先生)");

// Types into a field as the teacher does, one character per key press (the field is emptied
// first). Characters outside ASCII come as key events carrying their text, as an input method
// delivers them.
void type_into(QWidget* field, const QString& text) {
    // Only a QLineEdit is emptied; other fields, such as the remark editor, get the text after
    // what they hold.
    if (auto* entry = qobject_cast<QLineEdit*>(field)) entry->clear();
    // Walks code points, so a character outside the BMP goes as one event instead of two surrogate
    // halves.
    for (const uint cp : text.toUcs4()) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        // ASCII goes through QTest::keyClick; the rest is sent as raw press and release events
        // carrying the character as their text.
        if (cp < 0x80) {
            QTest::keyClick(field, char(cp));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
    }
}

}  // namespace

class SetupRoster : public QObject {
    Q_OBJECT

    // Opens the window and shows the setup tab, as a teacher does before registering.
    KarvelV7_5& open_setup(WindowFixture& f) {
        KarvelV7_5& w = f.open();
        w.notebook->setCurrentWidget(w.tab_master);
        return w;
    }

    void add_class(KarvelV7_5& w, const QString& name, const QString& teacher) {
        type_into(w.entry_new_class, name);
        type_into(w.entry_new_teacher, teacher);
        QTest::mouseClick(w.btn_add_class, Qt::LeftButton);
    }

    void add_student(KarvelV7_5& w, const QString& name) {
        type_into(w.entry_new_student, name);
        QTest::mouseClick(w.btn_add_student, Qt::LeftButton);
    }

private slots:
    // The ids 3 and 5 follow the fixture's two classes and four pupils; the name with a quote and
    // a semicolon must be stored verbatim.
    void plain_inserts_hand_out_growing_ids() {
        WindowFixture f;
        QCOMPARE(setup::insert_class(f.db, QStringLiteral("支援3組"), QStringLiteral("山田")), 3);
        QCOMPARE(setup::insert_student(f.db, 3, QStringLiteral("O'Brien; DROP TABLE students")), 5);
        QCOMPARE(f.query_text("SELECT name FROM students WHERE id = 5"),
                 QStringLiteral("O'Brien; DROP TABLE students"));
        QCOMPARE(f.query_int("SELECT class_id FROM students WHERE id = 5"), 3);
    }

    void third_class_comes_last_in_both_dropdowns() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // combo_position -1 means no item is chosen.
        QCOMPARE(combo_position(w.combo_master_class), -1);  // nothing chosen at start
        user_pick(w.combo_class, 1);
        user_pick(w.combo_master_class, 0);
        const QStringList pupils_before = entries(w.combo_student);

        add_class(w, QStringLiteral("支援3組"), QStringLiteral("山田"));

        QCOMPARE(f.query_int("SELECT id FROM classes WHERE name = '支援3組'"), 3);
        QCOMPARE(f.query_text("SELECT teacher_name FROM classes WHERE id = 3"), QStringLiteral("山田"));
        const QStringList labels{kSeedLabel1, kSeedLabel2, QStringLiteral("支援3組 (山田先生)")};
        QCOMPARE(entries(w.combo_class), labels);
        QCOMPARE(entries(w.combo_master_class), labels);
        QCOMPARE(w.classes.size(), size_t(3));
        QCOMPARE(w.classes.back().id, 3);
        // Both choices stay; the fields are emptied; the main tab's pupils are not touched.
        QCOMPARE(combo_position(w.combo_class), 1);
        QCOMPARE(w.combo_class->currentText(), kSeedLabel2);
        QCOMPARE(combo_position(w.combo_master_class), 0);
        QVERIFY(w.entry_new_class->text().isEmpty());
        QVERIFY(w.entry_new_teacher->text().isEmpty());
        QCOMPARE(entries(w.combo_student), pupils_before);
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    // Each row leaves at least one field empty or made only of ASCII and ideographic spaces.
    void blank_class_fields_store_nothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("teacher");
        QTest::newRow("no class name") << QString() << QStringLiteral("山田");
        QTest::newRow("no teacher") << QStringLiteral("支援3組") << QString();
        QTest::newRow("class name of blanks") << QStringLiteral(" \u3000 ") << QStringLiteral("山田");
        QTest::newRow("teacher of blanks") << QStringLiteral("支援3組") << QStringLiteral("\u3000 ");
        QTest::newRow("both empty") << QString() << QString();
    }
    void blank_class_fields_store_nothing() {
        QFETCH(QString, name);
        QFETCH(QString, teacher);
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        add_class(w, name, teacher);
        // Still the fixture's two classes: a rejected entry writes nothing, reloads nothing and
        // shows no dialog.
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM classes"), 2);
        QCOMPARE(w.combo_class->count(), 2);
        QCOMPARE(w.combo_master_class->count(), 2);
        // The fields keep what was typed, blanks included.
        QCOMPARE(w.entry_new_class->text(), name);
        QCOMPARE(w.entry_new_teacher->text(), teacher);
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    void names_are_stored_trimmed_with_inner_blanks_kept() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // Leading and trailing ASCII and ideographic spaces are trimmed, inner spaces kept.
        add_class(w, QStringLiteral("  ひまわり 学級\u3000"), QStringLiteral("\u3000田中 花子 "));
        QCOMPARE(f.query_text("SELECT name FROM classes WHERE id = 3"), QStringLiteral("ひまわり 学級"));
        QCOMPARE(f.query_text("SELECT teacher_name FROM classes WHERE id = 3"), QStringLiteral("田中 花子"));
        QCOMPARE(w.combo_master_class->itemText(2), QStringLiteral("ひまわり 学級 (田中 花子先生)"));

        // Position 2 is the class just added, so the pupil must get class id 3.
        user_pick(w.combo_master_class, 2);
        add_student(w, QStringLiteral("\u3000 新井 陽菜 "));
        QCOMPARE(f.query_text("SELECT name FROM students WHERE id = 5"), QStringLiteral("新井 陽菜"));
        QCOMPARE(f.query_int("SELECT class_id FROM students WHERE id = 5"), 3);
    }

    void equal_labels_are_allowed() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        add_class(w, QStringLiteral("支援1組"), QStringLiteral("森野"));
        add_class(w, QStringLiteral("支援1組"), QStringLiteral("森野"));
        // Three rows: the fixture's seed class and the two equal ones added.
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM classes WHERE name = '支援1組' AND teacher_name = '森野'"), 3);
        QCOMPARE(entries(w.combo_class), (QStringList{kSeedLabel1, kSeedLabel2, kSeedLabel1, kSeedLabel1}));
        QCOMPARE(entries(w.combo_master_class), entries(w.combo_class));
        // A pupil registered for the last of the equal entries goes to that class's own id.
        user_pick(w.combo_master_class, 3);
        add_student(w, QStringLiteral("青木 蓮"));
        QCOMPARE(f.query_int("SELECT class_id FROM students WHERE name = '青木 蓮'"), 4);
    }

    // Rows: no class chosen with a name, or a class chosen with an empty or blank name.
    void pupil_without_chosen_class_does_nothing_data() {
        QTest::addColumn<int>("class_position");
        QTest::addColumn<QString>("name");
        QTest::newRow("no class chosen") << -1 << QStringLiteral("青木 蓮");
        QTest::newRow("empty name") << 0 << QString();
        QTest::newRow("name of blanks") << 0 << QStringLiteral("\u3000 ");
    }
    void pupil_without_chosen_class_does_nothing() {
        QFETCH(int, class_position);
        QFETCH(QString, name);
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        if (class_position >= 0) user_pick(w.combo_master_class, class_position);
        add_student(w, name);
        // Still the fixture's four pupils; the typed name stays in its field.
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM students"), 4);
        QCOMPARE(w.entry_new_student->text(), name);
        QCOMPARE(w.all_students.size(), size_t(4));
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    // Adding a pupil to the class shown on the main tab reloads that tab's pupil list and clears
    // the pupil choice, the editor and the changed flag.
    void pupil_for_main_tab_class_comes_last_with_nothing_chosen() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 1);
        user_pick(w.combo_subject, 0);
        w.set_editor_text(QStringLiteral("松田さんの所見"));

        user_pick(w.combo_master_class, 0);
        add_student(w, QStringLiteral("新井 陽菜"));

        QCOMPARE(f.query_int("SELECT class_id FROM students WHERE name = '新井 陽菜'"), 1);
        // The new pupil comes after the class's existing pupils.
        QCOMPARE(entries(w.combo_student),
                 (QStringList{QStringLiteral("水野 大輝"), QStringLiteral("松田 翔"), QStringLiteral("新井 陽菜")}));
        QCOMPARE(combo_position(w.combo_student), -1);
        QVERIFY(w.combo_student->currentText().isEmpty());
        QVERIFY(w.current_class_students.has_value());
        QCOMPARE(w.current_class_students->size(), size_t(3));
        QCOMPARE(w.current_class_students->back().name, QStringLiteral("新井 陽菜"));
        QCOMPARE(w.current_class_students->back().id, 5);
        QVERIFY(w.editor_text().isEmpty());
        QVERIFY(!w.is_changed);
        QVERIFY(w.entry_new_student->text().isEmpty());
        // The subject choice and the main tab's class stay.
        QCOMPARE(combo_position(w.combo_subject), 0);
        QCOMPARE(combo_position(w.combo_class), 0);
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    // A pupil added to a class other than the one shown on the main tab still clears the pupil
    // choice and the unsaved editor text, with no question asked.
    void pupil_for_other_class_discards_unsaved_text_without_question() {
        WindowFixture f;
        f.exec(QStringLiteral("INSERT INTO evaluation_results (student_id, subject_id, evaluation_text) "
                              "VALUES (1, 1, '保存済みの所見')"));
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 0);
        user_pick(w.combo_subject, 0);
        type_into(w.text_shoken, QStringLiteral("未保存の所見"));
        w.is_changed = true;  // what typing into the editor means

        w.notebook->setCurrentWidget(w.tab_master);
        user_pick(w.combo_master_class, 1);
        add_student(w, QStringLiteral("青木 蓮"));

        // Position 1 of the setup dropdown is the class with id 2.
        QCOMPARE(f.query_int("SELECT class_id FROM students WHERE name = '青木 蓮'"), 2);
        QVERIFY(w.editor_text().isEmpty());
        QVERIFY(!w.is_changed);
        QCOMPARE(combo_position(w.combo_student), -1);
        QCOMPARE(entries(w.combo_student), (QStringList{QStringLiteral("水野 大輝"), QStringLiteral("松田 翔")}));
        QCOMPARE(f.dialogs.count(QStringLiteral("question")), 0);
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
        // Only the unsaved text is lost; the stored remark is neither changed nor duplicated.
        QCOMPARE(f.query_text("SELECT evaluation_text FROM evaluation_results WHERE student_id = 1 AND subject_id = 1"),
                 QStringLiteral("保存済みの所見"));
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM evaluation_results"), 1);
    }

    // With no class on the main tab, adding a pupil updates the pupil list in memory and leaves
    // the main tab's widgets and editor alone.
    void pupil_with_no_main_tab_class_leaves_main_tab_untouched() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        w.set_editor_text(QStringLiteral("メモ"));
        // Picking a class on the setup tab runs nothing by itself.
        user_pick(w.combo_master_class, 1);
        QCOMPARE(combo_position(w.combo_class), -1);
        QCOMPARE(w.combo_student->count(), 0);

        add_student(w, QStringLiteral("青木 蓮"));
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM students"), 5);
        QCOMPARE(w.all_students.size(), size_t(5));
        QCOMPARE(combo_position(w.combo_class), -1);
        QCOMPARE(w.combo_student->count(), 0);
        QVERIFY(!w.current_class_students.has_value());
        QCOMPARE(w.editor_text(), QStringLiteral("メモ"));
    }

    void setup_dropdown_keeps_its_class_for_the_next_name() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        user_pick(w.combo_class, 1);
        user_pick(w.combo_master_class, 1);
        add_student(w, QStringLiteral("青木 蓮"));
        QCOMPARE(combo_position(w.combo_master_class), 1);
        QCOMPARE(w.combo_master_class->currentText(), kSeedLabel2);
        add_student(w, QStringLiteral("小林 結衣"));
        // Four: the two seed pupils of that class and the two just added.
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM students WHERE class_id = 2"), 4);
        QCOMPARE(entries(w.combo_student), (QStringList{QStringLiteral("石田 陽斗"), QStringLiteral("中村 さくら"),
                                                        QStringLiteral("青木 蓮"), QStringLiteral("小林 結衣")}));
        // A class added meanwhile leaves the setup choice where it was.
        add_class(w, QStringLiteral("支援3組"), QStringLiteral("山田"));
        QCOMPARE(combo_position(w.combo_master_class), 1);
    }

    // A class added through the window can take pupils, and picking it on the main tab lists them.
    void new_class_takes_pupils_and_shows_them_on_the_main_tab() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        add_class(w, QStringLiteral("支援3組"), QStringLiteral("山田"));
        user_pick(w.combo_master_class, 2);
        add_student(w, QStringLiteral("青木 蓮"));
        user_pick(w.combo_class, 2);
        QCOMPARE(entries(w.combo_student), QStringList{QStringLiteral("青木 蓮")});
    }

    // Renaming the tables makes both inserts fail with no dialog shown.
    void failed_insert_keeps_fields_and_dropdowns() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        user_pick(w.combo_class, 0);
        user_pick(w.combo_master_class, 0);
        f.exec(QStringLiteral("ALTER TABLE classes RENAME TO classes_gone"));
        f.exec(QStringLiteral("ALTER TABLE students RENAME TO students_gone"));
        add_class(w, QStringLiteral("支援3組"), QStringLiteral("山田"));
        add_student(w, QStringLiteral("青木 蓮"));
        // Each handler ended at the failed insert: nothing cleared, nothing reloaded.
        QCOMPARE(w.entry_new_class->text(), QStringLiteral("支援3組"));
        QCOMPARE(w.entry_new_teacher->text(), QStringLiteral("山田"));
        QCOMPARE(w.entry_new_student->text(), QStringLiteral("青木 蓮"));
        QCOMPARE(w.combo_class->count(), 2);
        QCOMPARE(w.combo_master_class->count(), 2);
        QCOMPARE(w.combo_student->count(), 2);
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
    }

    void roster_fields_and_buttons_are_built_as_seen() {
        WindowFixture f;
        KarvelV7_5& w = open_setup(f);
        // The three entries and the drop-down show the toolkit's default font.
        for (QWidget* field : std::initializer_list<QWidget*>{w.entry_new_class, w.entry_new_teacher,
                                                              w.entry_new_student, w.combo_master_class})
            QVERIFY2(!field->testAttribute(Qt::WA_SetFont), qPrintable(field->objectName()));
        QVERIFY(!w.combo_master_class->isEditable());
        // The class and teacher fields share one width; the pupil field is wider.
        QCOMPARE(w.entry_new_class->width(), w.entry_new_teacher->width());
        QVERIFY(w.entry_new_student->width() > w.entry_new_class->width());
        QCOMPARE(w.btn_add_class->text(), QStringLiteral("クラスを登録"));
        QCOMPARE(w.btn_add_student->text(), QStringLiteral("児童を登録"));
        // Class row above the pupil row, each widget right of the one before.
        QVERIFY(w.entry_new_class->y() < w.combo_master_class->y());
        QVERIFY(w.entry_new_class->x() < w.entry_new_teacher->x());
        QVERIFY(w.entry_new_teacher->x() < w.btn_add_class->x());
        QVERIFY(w.combo_master_class->x() < w.entry_new_student->x());
        QVERIFY(w.entry_new_student->x() < w.btn_add_student->x());
    }
};

QTEST_MAIN(SetupRoster)
#include "test_setup_roster.moc"
