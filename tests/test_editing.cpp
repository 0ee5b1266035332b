// The remark editor in the real window: loading, the changed flag and its guard, saving and
// moving on through a class, and the target length range.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "app/widgets.h"
#include "editing/length_slider.h"
#include "support/test_env.h"

namespace {

// Text of the confirmation dialog, titled 確認, that must appear before a pupil or subject switch
// while the editor holds unsaved edits; guard compares it with the last recorded dialog.
const QString kQuestion = QStringLiteral(
    "現在の児童の所見が変更されていますが、保存されていません。\n保存せずに他の児童へ切り替えますか？");
// Text of the information dialog, titled 完了, that must follow the save of a class's last pupil.
const QString kDone = QStringLiteral("このクラスの全員の所見保存が完了しました！お疲れ様でした！");
// Counter colour when the count lies outside the chosen length range.
const QColor kRed(QStringLiteral("#E74C3C"));
// Counter colour when the count lies inside the range; both ends of the range count as inside.
const QColor kGreen(QStringLiteral("#27AE60"));

// Window title expected after a save that moved on to another pupil, built from that pupil's name
// as the drop-down shows it.
QString next_title(const QString& name) {
    return QStringLiteral("特別支援学級 所見作成支援システム - 【保存済】次は ") + name + QStringLiteral(" さん");
}

// Expected counter label once a remark has been loaded or edited; for example counter_text(10,
// 150, 300) is the label for the ten-character loaded remark of 松田 翔 under the default range. The
// label before any load uses other wording, checked in editor_section_at_start.
QString counter_text(int count, int min, int max) {
    return QStringLiteral("現在の文字数: %1 文字 (設定範囲: %2 〜 %3 文字)").arg(count).arg(min).arg(max);
}

// Reads a pupil's stored remark for one subject straight from the data file through the fixture,
// so checks see what was written rather than what the editor shows.
QString remark(WindowFixture& f, int student, int subject) {
    return f.query_text(QStringLiteral("SELECT evaluation_text FROM evaluation_results WHERE student_id = %1 "
                                       "AND subject_id = %2")
                            .arg(student)
                            .arg(subject));
}

// Counts the rows for one pupil and subject; a result of 1 after a second save shows that the save
// replaced the row instead of adding another.
qint64 remark_rows(WindowFixture& f, int student, int subject) {
    return f.query_int(QStringLiteral("SELECT COUNT(*) FROM evaluation_results WHERE student_id = %1 AND "
                                      "subject_id = %2")
                           .arg(student)
                           .arg(subject));
}

// Colour checks read the WindowText role of the counter label's palette.
QColor counter_colour(const KarvelV7_5& w) { return w.lbl_char_count->palette().color(QPalette::WindowText); }

// Text handed over by an input method: pre-edit text first, then the committed text.
void ime_preedit(QWidget* editor, const QString& preedit) {
    // An event with a pre-edit string and an empty attribute list; changed_flag expects the
    // document's text to stay as it was.
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(editor, &event);
}
void ime_commit(QWidget* editor, const QString& text) {
    // The empty pre-edit string ends any pending composition, and the commit string is inserted at
    // the cursor as the input method's final text.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
}

// Drags text from elsewhere and drops it at the end of the editor's text.
void drop_text(KarvelV7_5& w, const QString& text) {
    // The drop point comes from the cursor rectangle at the end of the document; the 2 px shift
    // right puts it past the last character, so the text lands after it, e.g. "abc" becomes
    // "abcdropped".
    QTextCursor end(w.text_shoken->document());
    end.movePosition(QTextCursor::End);
    const QPoint at = w.text_shoken->cursorRect(end).center() + QPoint(2, 0);
    QMimeData mime;
    mime.setText(text);
    QWidget* target = w.text_shoken->viewport();
    // Enter, move and drop go to the viewport in this order, all at the same point and with the
    // same mime data.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Drags a slider's handle to `value` with the mouse.
void drag_to(LengthSlider* slider, int value) {
    // All points share the trough's vertical centre, so the press and move stay on the handle's
    // track.
    const int y = slider->trough_rect().center().y();
    // The press starts exactly at the centre of the handle for the current value, so no grab
    // offset shifts the result; one move then carries the handle straight to the centre of the
    // target value.
    const QPoint from(slider->centre_of(slider->value()), y);
    const QPoint to(slider->centre_of(value), y);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    // The move reports LeftButton as held, which makes it a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), slider->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
}

// Replaces the data file with bytes that are no database, and puts it back.
struct BrokenDataFile {
    QString path;
    QByteArray saved;
    // Keeps the old contents only if the file could be read, then truncates it and writes 4096 'x'
    // bytes, so loads and saves against it fail while the object lives, as failed_switch and
    // failed_save expect.
    explicit BrokenDataFile(const QString& p) : path(p) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) saved = f.readAll();
        f.close();
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray(4096, 'x'));
    }
    // Writes the kept bytes back; tests scope the object in a block so the file is whole again
    // before they query it. Had the file not been readable, an empty file is written here.
    ~BrokenDataFile() {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(saved);
    }
};

// The window over a fresh data file; the first class (水野 大輝 id 1, 松田 翔 id 2) and
// 国語 (subject id 1) are chosen and a remark is saved for 松田 翔.
struct Desk {
    // The fixture runs SQL on the data file and records every dialog shown; tests queue replies to
    // questions in dialogs.answers.
    WindowFixture f;
    KarvelV7_5* w = nullptr;
    // The default 松田 翔 remark goes in first, then each setup statement in order, all before the
    // window opens.
    explicit Desk(const QStringList& setup = {}) {
        f.exec(QStringLiteral("INSERT INTO evaluation_results VALUES (2, 1, '松田さんの国語の所見')"));
        for (const QString& sql : setup) f.exec(sql);
        w = &f.open();
    }
    QComboBox* cls() const { return w->combo_class; }
    QComboBox* pupil() const { return w->combo_student; }
    QComboBox* subject() const { return w->combo_subject; }
    // Arguments are drop-down positions, not ids: choose(0, 1, 0) picks the first class, 松田 翔 and
    // 国語. The subject is picked before the pupil.
    void choose(int class_pos, int pupil_pos, int subject_pos) {
        user_pick(cls(), class_pos);
        user_pick(subject(), subject_pos);
        user_pick(pupil(), pupil_pos);
    }
    // keyClicks sends one key event per character, so callers pass plain ASCII; non-ASCII text
    // goes through ime_commit instead.
    void type(const QString& ascii) { QTest::keyClicks(w->text_shoken, ascii); }
    QString text() const { return w->editor_text(); }
    // Counts every question recorded since the window opened, so tests compare running totals.
    int questions() const { return f.dialogs.count(QStringLiteral("question")); }
};

}  // namespace

class EditingTest : public QObject {
    Q_OBJECT

private slots:
    // Before any pick the counter shows its start wording in grey instead of a count in red or
    // green.
    void editor_section_at_start() {
        Desk d;
        KarvelV7_5& w = *d.w;
        QCOMPARE(w.lbl_char_count->text(), QStringLiteral("現在の文字数: 0 文字 (目安: 150 〜 300 文字)"));
        QCOMPARE(counter_colour(w), QColor(QStringLiteral("#7F8C8D")));
        QCOMPARE(w.lbl_char_count->font().family(), w.FONT_FAMILY);
        QCOMPARE(w.lbl_char_count->font().pointSize(), 9);
        QVERIFY(w.lbl_char_count->font().bold());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbl_char_count")), w.lbl_char_count);
        QCOMPARE(w.findChild<QFrame*>(QStringLiteral("counter_frame")), w.counter_frame);

        // The editor's setup: five visible lines, undo and redo off, no vertical scroll bar,
        // wrapping at any character.
        QCOMPARE(w.findChild<TextBox*>(QStringLiteral("text_shoken")), w.text_shoken);
        QCOMPARE(w.text_shoken->lines(), 5);
        QCOMPARE(w.text_shoken->font().family(), QStringLiteral("MS Gothic"));
        QCOMPARE(w.text_shoken->font().pointSize(), 11);
        QCOMPARE(w.text_shoken->document()->documentMargin(), 8.0);
        QVERIFY(!w.text_shoken->isUndoRedoEnabled());
        QCOMPARE(w.text_shoken->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w.text_shoken->wordWrapMode(), QTextOption::WrapAnywhere);
        QVERIFY(w.editor_text().isEmpty());

        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("btn_save_side")), w.btn_save_side);
        QCOMPARE(w.btn_save_side->text(), QStringLiteral("💾\n現\n在\nの\n所\n見\nを\n保\n存"));
        QCOMPARE(w.btn_save_side->font().family(), w.FONT_FAMILY);
        QCOMPARE(w.btn_save_side->font().pointSize(), 10);
        QVERIFY(w.btn_save_side->font().bold());
        // Beside the editor, 8 px away, as high as the editor.
        const QRect editor = w.text_shoken->geometry();
        const QRect button = w.btn_save_side->geometry();
        // QRect::right() is left + width - 1, so the extra - 1 turns edge coordinates into a gap
        // in pixels: an editor ending at x = 499 and a button starting at x = 508 leave 8.
        QCOMPARE(button.left() - editor.right() - 1, 8);
        QCOMPARE(button.top(), editor.top());
        QCOMPARE(button.height(), editor.height());
        QVERIFY(editor.width() > 5 * button.width());
        // The counter 4 px below the editor's frame.
        const int editor_bottom = w.text_shoken->mapTo(w.frame_edit, QPoint(0, w.text_shoken->height())).y();
        QCOMPARE(w.counter_frame->mapTo(w.frame_edit, QPoint(0, 0)).y() - editor_bottom, 4);

        // Enter gives a line feed and Tab a tab.
        QTest::keyClicks(w.text_shoken, QStringLiteral("a"));
        // Return must insert a line feed and Tab a tab character instead of moving the focus.
        QTest::keyClick(w.text_shoken, Qt::Key_Return);
        QTest::keyClick(w.text_shoken, Qt::Key_Tab);
        QTest::keyClicks(w.text_shoken, QStringLiteral("b"));
        QCOMPARE(w.editor_text(), QStringLiteral("a\n\tb"));
    }

    // Choosing pupil and subject loads the saved remark; nothing is asked without edits.
    void loading() {
        Desk d;
        KarvelV7_5& w = *d.w;
        // The window must be active for focusWidget() to report the pupil drop-down, which the
        // loads below must not take the focus from.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        d.pupil()->setFocus();

        d.choose(0, 1, 0);
        // The Desk remark of student 2, subject 1 arrives with the cursor at its end; its 10
        // characters are below 150, so the counter is red.
        QCOMPARE(d.text(), QStringLiteral("松田さんの国語の所見"));
        QCOMPARE(w.text_shoken->textCursor().position(), d.text().size());
        QCOMPARE(QApplication::focusWidget(), d.pupil());
        QCOMPARE(w.is_changed, false);
        QCOMPARE(w.lbl_char_count->text(), counter_text(10, 150, 300));
        QCOMPARE(counter_colour(w), kRed);
        // These are the positions of the last completed load; guard and refused_first_switch show
        // that a refused switch goes back to them, and stays on the new pick when none is
        // remembered.
        QCOMPARE(w.current_student_idx_baked, std::optional<int>(1));
        QCOMPARE(w.current_subject_idx_baked, std::optional<int>(0));

        // Insertions one after another stand at the end of the loaded remark, in their order,
        // and leave the focus where it was.
        for (const QString& piece : {QStringLiteral("一"), QStringLiteral("二")}) {
            // on_text_modified is called after each insertion; each piece lands at the end in
            // order, so "一" then "二" gives "...所見一二".
            w.insert_into_editor(piece);
            w.on_text_modified();
        }
        QCOMPARE(d.text(), QStringLiteral("松田さんの国語の所見一二"));
        QCOMPARE(w.text_shoken->textCursor().position(), d.text().size());
        QCOMPARE(QApplication::focusWidget(), d.pupil());
        QVERIFY(w.is_changed);
        // Yes is queued; picking the same pupil again asks once and reloads the stored text,
        // dropping the two inserted characters.
        d.f.dialogs.answers.push_back(true);
        user_pick(d.pupil(), 1);
        QCOMPARE(d.questions(), 1);
        QCOMPARE(d.text(), QStringLiteral("松田さんの国語の所見"));

        // Without edits no question; a pupil with no remark gives an empty editor.
        user_pick(d.pupil(), 0);
        QCOMPARE(d.questions(), 1);
        QVERIFY(d.text().isEmpty());
        QCOMPARE(w.text_shoken->textCursor().position(), 0);
        QCOMPARE(w.lbl_char_count->text(), counter_text(0, 150, 300));

        // In the range: green.
        d.f.exec(QStringLiteral("INSERT INTO evaluation_results VALUES (1, 2, 'abc')"));
        // The minimum is dragged to 0 before the subject pick because the counter takes the range
        // only when it refreshes: after the load, 3 characters fall inside 0..300 and show green.
        drag_to(w.scale_min_len, 0);
        user_pick(d.subject(), 1);
        QCOMPARE(d.text(), QStringLiteral("abc"));
        QCOMPARE(w.lbl_char_count->text(), counter_text(3, 0, 300));
        QCOMPARE(counter_colour(w), kGreen);
        QCOMPARE(d.questions(), 1);
    }

    void guard_data() {
        QTest::addColumn<bool>("subject_switch");  // else a pupil switch
        QTest::addColumn<bool>("same_entry");      // pick again the entry already chosen
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("answer");
        QTest::newRow("pupil, edited, no") << false << false << true << false;
        QTest::newRow("pupil, edited, yes") << false << false << true << true;
        QTest::newRow("same pupil, edited, yes") << false << true << true << true;
        QTest::newRow("same pupil, edited, no") << false << true << true << false;
        QTest::newRow("same pupil, not edited") << false << true << false << true;
        QTest::newRow("subject, edited, no") << true << false << true << false;
        QTest::newRow("subject, edited, yes") << true << false << true << true;
        QTest::newRow("same subject, edited, yes") << true << true << true << true;
        QTest::newRow("subject, not edited") << true << false << false << true;
    }
    void guard() {
        QFETCH(bool, subject_switch);
        QFETCH(bool, same_entry);
        QFETCH(bool, edited);
        QFETCH(bool, answer);
        // Gives each switch target its own stored text: 水野 大輝's 国語 remark for the pupil switch and
        // 松田 翔's subject id 2 remark for the switch to subject position 1.
        Desk d({QStringLiteral("INSERT INTO evaluation_results VALUES (1, 1, '水野さんの国語')"),
                QStringLiteral("INSERT INTO evaluation_results VALUES (2, 2, '松田さんの算数')")});
        KarvelV7_5& w = *d.w;
        d.choose(0, 1, 0);  // 松田 翔, 国語
        // Two typed characters take the loaded 10-character remark to 12, the count the refused
        // branch expects on the counter.
        if (edited) d.type(QStringLiteral("xy"));
        const QString before = d.text();
        QCOMPARE(w.is_changed, edited);

        d.f.dialogs.answers.push_back(answer);
        QComboBox* combo = subject_switch ? d.subject() : d.pupil();
        // Same-entry rows re-pick the current position; otherwise a subject switch goes to
        // position 1 and a pupil switch to position 0.
        const int target = same_entry ? combo_position(combo) : (subject_switch ? 1 : 0);
        user_pick(combo, target);

        // Only an edited remark raises the question, whichever drop-down changes.
        QCOMPARE(d.questions(), edited ? 1 : 0);
        if (edited) {
            QCOMPARE(d.f.dialogs.last()->title, QStringLiteral("確認"));
            QCOMPARE(d.f.dialogs.last()->text, kQuestion);
        }
        if (edited && !answer) {
            // Refused: the drop-downs go back, the editor and the flag stay.
            QCOMPARE(combo_position(d.pupil()), 1);
            QCOMPARE(combo_position(d.subject()), 0);
            QCOMPARE(d.text(), before);
            QCOMPARE(w.is_changed, true);
            QCOMPARE(w.lbl_char_count->text(), counter_text(12, 150, 300));
        } else {
            // An accepted or unasked switch loads the target's stored text and clears the flag;
            // re-picking the same entry reloads 松田 翔's 国語 remark, dropping the typed "xy".
            const QString expected = same_entry        ? QStringLiteral("松田さんの国語の所見")
                                     : subject_switch ? QStringLiteral("松田さんの算数")
                                                      : QStringLiteral("水野さんの国語");
            QCOMPARE(d.text(), expected);
            QCOMPARE(w.is_changed, false);
            QCOMPARE(combo_position(combo), target);
        }
        // Nothing was written by a switch.
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("松田さんの国語の所見"));
    }

    // With no completed pupil switch, a refused switch leaves the newly picked pupil shown
    // and the typed text in the editor.
    void refused_first_switch() {
        Desk d;
        KarvelV7_5& w = *d.w;
        user_pick(d.cls(), 0);
        user_pick(d.subject(), 0);
        // "memo" is typed with class and subject chosen but no pupil loaded yet, so no pupil
        // position is remembered.
        d.type(QStringLiteral("memo"));
        d.f.dialogs.answers.push_back(false);
        user_pick(d.pupil(), 1);
        QCOMPARE(d.questions(), 1);
        // With nothing remembered the pupil drop-down stays on the refused pick, position 1, while
        // the editor keeps "memo" and the flag stays set.
        QCOMPARE(combo_position(d.pupil()), 1);
        QCOMPARE(combo_position(d.subject()), 0);
        QCOMPARE(d.text(), QStringLiteral("memo"));
        QCOMPARE(w.is_changed, true);
        QVERIFY(!w.current_student_idx_baked);
    }

    // Text typed after a class pick survives a pupil pick without a subject, but no longer
    // counts as changed: the subject pick then loads over it without asking.
    void text_typed_before_the_subject() {
        Desk d;
        KarvelV7_5& w = *d.w;
        user_pick(d.cls(), 0);
        d.type(QStringLiteral("memo"));
        // One question is asked here; since no subject is chosen nothing loads, so "memo" stays
        // but the flag is cleared.
        user_pick(d.pupil(), 1);
        QCOMPARE(d.questions(), 1);
        QCOMPARE(d.text(), QStringLiteral("memo"));
        QCOMPARE(w.is_changed, false);
        // With the flag clear, the subject pick asks nothing more and replaces "memo" with the
        // stored remark.
        user_pick(d.subject(), 0);
        QCOMPARE(d.questions(), 1);
        QCOMPARE(d.text(), QStringLiteral("松田さんの国語の所見"));
    }

    // Saving stores the trimmed text, moves to the next pupil and names it in the title; after
    // the last pupil the editor empties and the class is done.
    void save_through_a_class_data() {
        QTest::addColumn<int>("class_pos");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("class of two") << 0 << QStringList{QStringLiteral("水野 大輝"), QStringLiteral("松田 翔")}
                                      << QList<int>{1, 2};
        QTest::newRow("class of three")
            << 1 << QStringList{QStringLiteral("石田 陽斗"), QStringLiteral("中村 さくら"), QStringLiteral("山本 蓮")}
            << QList<int>{3, 4, 5};
    }
    void save_through_a_class() {
        QFETCH(int, class_pos);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ids);
        // Adds 山本 蓮 as the third pupil of class id 2, and gives the last pupil of each row an
        // earlier remark under subject id 3, so the final save of each class appends to loaded
        // text.
        Desk d({QStringLiteral("INSERT INTO students (class_id, name) VALUES (2, '山本 蓮')"),
                QStringLiteral("INSERT INTO evaluation_results VALUES (%1, 3, '前回の所見')").arg(ids.last())});
        KarvelV7_5& w = *d.w;
        // Position 2 of the subject drop-down is subject id 3, where all the saves below go.
        d.choose(class_pos, 0, 2);  // 算数 (subject id 3)

        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(combo_position(d.pupil()), i);
            QCOMPARE(d.text(), i == ids.size() - 1 ? QStringLiteral("前回の所見") : QString());
            // Ctrl+End puts the cursor at the end, so the committed text follows any loaded
            // remark.
            QTest::keyClick(w.text_shoken, Qt::Key_End, Qt::ControlModifier);
            // Leading ideographic space and space, an inner no-break space, a line feed and tab,
            // and a trailing space and line feed: for i = 0 the stored text is 所見0, a no-break
            // space, です。, a line feed, a tab and 続き.
            ime_commit(w.text_shoken, QStringLiteral("\u3000 所見%1\u00A0です。\n\t続き \n").arg(i));
            QVERIFY(w.is_changed);
            const QString shown_before = w.windowTitle();
            // Both save buttons save.
            QTest::mouseClick(i % 2 ? w.btn_save_top : w.btn_save_side, Qt::LeftButton);

            // Stored trimmed at both ends, otherwise exactly as entered.
            const QString typed = QStringLiteral("所見%1\u00A0です。\n\t続き").arg(i);
            QCOMPARE(remark(d.f, ids[i], 3),
                     i == ids.size() - 1 ? QStringLiteral("前回の所見\u3000 ") + typed : typed);
            QCOMPARE(remark_rows(d.f, ids[i], 3), 1);
            QCOMPARE(w.is_changed, false);
            QCOMPARE(combo_position(d.subject()), 2);
            // After any save but the last, the next pupil is selected and remembered, named in the
            // title, and no information dialog appears yet.
            if (i + 1 < ids.size()) {
                QCOMPARE(combo_position(d.pupil()), i + 1);
                QCOMPARE(w.current_student_idx_baked, std::optional<int>(i + 1));
                QCOMPARE(w.windowTitle(), next_title(names[i + 1]));
                QCOMPARE(d.f.dialogs.count(QStringLiteral("information")), 0);
            } else {
                // shown_before differs from the base title, so the reset below is observable; the
                // last save keeps the pupil selected, empties the editor and reports the class
                // done once.
                QVERIFY(shown_before != KarvelV7_5::BASE_TITLE);
                QCOMPARE(combo_position(d.pupil()), i);
                QVERIFY(d.text().isEmpty());
                QCOMPARE(w.text_shoken->textCursor().position(), 0);
                QCOMPARE(w.windowTitle(), KarvelV7_5::BASE_TITLE);
                QCOMPARE(w.lbl_char_count->text(), counter_text(0, 150, 300));
                QCOMPARE(counter_colour(w), kRed);
                QCOMPARE(d.f.dialogs.count(QStringLiteral("information")), 1);
                QCOMPARE(d.f.dialogs.last()->title, QStringLiteral("完了"));
                QCOMPARE(d.f.dialogs.last()->text, kDone);
            }
        }
        // Moving on after a save never asks, since each save clears the flag.
        QCOMPARE(d.questions(), 0);
        // The other pupils' remarks of other subjects are untouched.
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("松田さんの国語の所見"));
    }

    void save_needs_pupil_and_subject() {
        Desk d;
        KarvelV7_5& w = *d.w;
        user_pick(d.cls(), 0);
        user_pick(d.pupil(), 0);
        d.type(QStringLiteral("x"));
        // No subject is chosen, so the save shows the warning and writes nothing: only the Desk's
        // row remains and the flag stays set.
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(d.f.dialogs.count(QStringLiteral("warning")), 1);
        QCOMPARE(d.f.dialogs.last()->title, QStringLiteral("注意"));
        QCOMPARE(d.f.dialogs.last()->text, QStringLiteral("児童名と教科を選択してください。"));
        QCOMPARE(d.f.query_int(QStringLiteral("SELECT COUNT(*) FROM evaluation_results")), 1);
        QCOMPARE(w.is_changed, true);
    }

    // A second save of the same pupil and subject replaces the first; blanks only store an
    // empty remark that replaces the earlier one.
    void save_twice_keeps_one_row() {
        Desk d;
        KarvelV7_5& w = *d.w;
        // 水野 大輝 (id 1) and 国語 (id 1).
        d.choose(0, 0, 0);
        d.type(QStringLiteral("first"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        // The save moved on to the next pupil; picking 水野 大輝 again asks nothing because the save
        // cleared the flag, and loads "first".
        user_pick(d.pupil(), 0);
        QCOMPARE(d.text(), QStringLiteral("first"));
        // Ctrl+A selects everything, so the typed text replaces "first".
        QTest::keyClick(w.text_shoken, Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("second"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark_rows(d.f, 1, 1), 1);
        QCOMPARE(remark(d.f, 1, 1), QStringLiteral("second"));

        user_pick(d.pupil(), 0);
        QTest::keyClick(w.text_shoken, Qt::Key_A, Qt::ControlModifier);
        // Only spaces, ideographic spaces and line feeds: trimmed they count 0, and the save
        // stores an empty remark in the same single row.
        ime_commit(w.text_shoken, QStringLiteral(" \u3000\n\u3000 \n"));
        QCOMPARE(w.lbl_char_count->text(), counter_text(0, 150, 300));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark_rows(d.f, 1, 1), 1);
        QCOMPARE(remark(d.f, 1, 1), QString());
    }

    // Every change the teacher makes marks the remark changed; the program's own never do.
    void changed_flag_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("text");
        // Each row names the action, whether it must set the flag, and the editor text afterwards,
        // starting from the stored "abc" with the cursor at its end: typing "x" gives "abcx", a
        // drop gives "abcdropped".
        QTest::newRow("key typed") << "key" << true << "abcx";
        QTest::newRow("arrow key") << "arrow" << true << "abc";
        QTest::newRow("input method commit") << "ime" << true << "abc漢字";
        QTest::newRow("input method pre-edit only") << "preedit" << false << "abc";
        QTest::newRow("drop") << "drop" << true << "abcdropped";
        QTest::newRow("insertion by a command") << "insert" << true << "abc挿入";
        // Re-picking the loaded pupil reloads "abc" and re-picking the class empties the editor;
        // neither counts as an edit.
        QTest::newRow("reload") << "reload" << false << "abc";
        QTest::newRow("class pick") << "class" << false << "";
        QTest::newRow("text size") << "font" << false << "abc";
    }
    void changed_flag() {
        QFETCH(QString, how);
        QFETCH(bool, changed);
        QFETCH(QString, text);
        // 水野 大輝 gets "abc" under 国語, so choose loads it with the flag clear.
        Desk d({QStringLiteral("INSERT INTO evaluation_results VALUES (1, 1, 'abc')")});
        KarvelV7_5& w = *d.w;
        d.choose(0, 0, 0);
        QCOMPARE(d.text(), QStringLiteral("abc"));
        QCOMPARE(w.is_changed, false);

        if (how == "key") d.type(QStringLiteral("x"));
        if (how == "arrow") QTest::keyClick(w.text_shoken, Qt::Key_Left);
        if (how == "ime") {
            ime_preedit(w.text_shoken, QStringLiteral("かんじ"));
            ime_commit(w.text_shoken, QStringLiteral("漢字"));
        }
        if (how == "preedit") ime_preedit(w.text_shoken, QStringLiteral("かんじ"));
        if (how == "drop") drop_text(w, QStringLiteral("dropped"));
        if (how == "insert") w.insert_into_editor(QStringLiteral("挿入"));
        if (how == "reload") user_pick(d.pupil(), 0);
        if (how == "class") user_pick(d.cls(), 0);
        if (how == "font") {
            // A font-size change restyles the editor; the flag must not follow it.
            w.current_font_size = 14;
            w.apply_font_size();
        }
        QCOMPARE(d.text(), text);
        QCOMPARE(w.is_changed, changed);
        // code_point_length gives the count the counter shows, e.g. "abc漢字" is 5; the arrow row is
        // left out of this check.
        if (changed && how != "arrow")
            QCOMPARE(w.lbl_char_count->text(), counter_text(int(code_point_length(text)), 150, 300));

        // A marked remark asks before a switch.
        user_pick(d.subject(), 1);
        QCOMPARE(d.questions(), changed ? 1 : 0);
    }

    // Text the teacher enters exactly as entered: a no-break space stays one.
    void raw_text_is_saved() {
        Desk d;
        KarvelV7_5& w = *d.w;
        d.choose(0, 0, 0);
        // 𠮷 lies outside the Basic Multilingual Plane and takes two UTF-16 units, yet the counter
        // shows 4 for the four characters.
        ime_commit(w.text_shoken, QStringLiteral("a\u00A0b𠮷"));
        QCOMPARE(w.lbl_char_count->text(), counter_text(4, 150, 300));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        // The no-break space is stored as it is, not turned into an ordinary space.
        QCOMPARE(remark(d.f, 1, 1), QStringLiteral("a\u00A0b𠮷"));
    }

    // After the class's last save, an empty save stores nothing; typed text is saved.
    void empty_save_after_the_last_pupil() {
        Desk d;
        KarvelV7_5& w = *d.w;
        // 松田 翔 is the last pupil of the first class, so this save completes the class.
        d.choose(0, 1, 0);
        // " new" follows the loaded remark, so its leading space is inside the text and kept.
        d.type(QStringLiteral(" new"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("松田さんの国語の所見 new"));
        QCOMPARE(d.f.dialogs.count(QStringLiteral("information")), 1);
        // A marker title shows whether any of the following saves touches the title.
        w.setWindowTitle(QStringLiteral("marker"));

        // Saves with an empty editor on both buttons, then with only an ideographic space that
        // trims to nothing: none of them writes, shows a dialog or changes the title.
        for (auto* button : {w.btn_save_side, w.btn_save_top}) QTest::mouseClick(button, Qt::LeftButton);
        ime_commit(w.text_shoken, QStringLiteral("\u3000"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("松田さんの国語の所見 new"));
        QCOMPARE(d.f.dialogs.shown.size(), size_t(1));
        QCOMPARE(w.windowTitle(), QStringLiteral("marker"));

        // The editor now holds the ideographic space followed by "again"; trimmed, that stores
        // "again", completes the class again with a second information dialog and resets the
        // title.
        d.type(QStringLiteral("again"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("again"));
        QCOMPARE(d.f.dialogs.count(QStringLiteral("information")), 2);
        QCOMPARE(w.windowTitle(), KarvelV7_5::BASE_TITLE);
    }

    // A failed load or a switch failing before its load leaves the editor empty: the previous
    // text can never be saved under the new pupil, and an empty save erases nothing.
    void failed_switch_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("template list fails") << "templates";
        QTest::newRow("load fails") << "remarks";
        QTest::newRow("data file unreadable") << "file";
    }
    void failed_switch() {
        QFETCH(QString, failure);
        // 水野 大輝 has a stored 国語 remark, so a successful load would have shown text.
        Desk d({QStringLiteral("INSERT INTO evaluation_results VALUES (1, 1, '水野さんの国語')")});
        KarvelV7_5& w = *d.w;
        d.choose(0, 1, 0);
        // The typed character sets the flag, so the switch below raises the question.
        d.type(QStringLiteral("x"));
        {
            // The failure lasts only for this block: a BrokenDataFile restores the file when it
            // goes out of scope, and the renamed tables are renamed back right after.
            std::optional<BrokenDataFile> broken;
            if (failure == "templates") d.f.exec(QStringLiteral("ALTER TABLE templates RENAME TO hidden"));
            if (failure == "remarks") d.f.exec(QStringLiteral("ALTER TABLE evaluation_results RENAME TO hidden"));
            if (failure == "file") broken.emplace(d.f.db);
            user_pick(d.pupil(), 0);
        }
        if (failure == "templates") d.f.exec(QStringLiteral("ALTER TABLE hidden RENAME TO templates"));
        if (failure == "remarks") d.f.exec(QStringLiteral("ALTER TABLE hidden RENAME TO evaluation_results"));

        QCOMPARE(d.questions(), 1);
        // Whichever step failed, the new pupil stays selected and remembered, the flag is clear
        // and the editor empty, so 松田 翔's text cannot end up under 水野 大輝.
        QCOMPARE(combo_position(d.pupil()), 0);
        QCOMPARE(w.current_student_idx_baked, std::optional<int>(0));
        QCOMPARE(w.is_changed, false);
        QVERIFY(d.text().isEmpty());

        // Saving the empty editor writes nothing: both stored remarks keep their text, the pupil
        // stays, and the question is still the only dialog shown.
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark(d.f, 1, 1), QStringLiteral("水野さんの国語"));
        QCOMPARE(remark(d.f, 2, 1), QStringLiteral("松田さんの国語の所見"));
        QCOMPARE(combo_position(d.pupil()), 0);
        QCOMPARE(w.windowTitle(), KarvelV7_5::BASE_TITLE);
        QVERIFY(d.f.dialogs.shown.size() == 1);

        // Typed text saves normally afterwards and moves on to 松田 翔.
        d.type(QStringLiteral("typed"));
        QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        QCOMPARE(remark(d.f, 1, 1), QStringLiteral("typed"));
        QCOMPARE(w.windowTitle(), next_title(QStringLiteral("松田 翔")));
    }

    // A failed save keeps the flag, the text and the selection.
    void failed_save() {
        Desk d;
        KarvelV7_5& w = *d.w;
        d.choose(0, 0, 0);
        d.type(QStringLiteral("keep"));
        {
            // The file is broken only while the click is handled and restored at the end of the
            // block, so the row count below can be read.
            BrokenDataFile broken(d.f.db);
            QTest::mouseClick(w.btn_save_side, Qt::LeftButton);
        }
        // The failed save leaves the flag, text and pupil as they were, writes no row and leaves
        // the title at its base.
        QCOMPARE(w.is_changed, true);
        QCOMPARE(d.text(), QStringLiteral("keep"));
        QCOMPARE(combo_position(d.pupil()), 0);
        QCOMPARE(remark_rows(d.f, 1, 1), 0);
        QCOMPARE(w.windowTitle(), KarvelV7_5::BASE_TITLE);
    }

    // A class pick forgets the remembered pupil: a refused switch then keeps the newly picked
    // pupil instead of selecting a pupil of the new class whose remark is not loaded.
    void class_pick_forgets_the_pupil_position() {
        // Gives 中村 さくら (id 4), the second pupil of the second class, a 国語 remark; position 1 in
        // the new class is hers, the same position remembered from the first class.
        Desk d({QStringLiteral("INSERT INTO evaluation_results VALUES (4, 1, '中村さんの国語')")});
        KarvelV7_5& w = *d.w;
        d.choose(0, 1, 0);
        QCOMPARE(w.current_student_idx_baked, std::optional<int>(1));
        // The class pick clears the remembered pupil but keeps the remembered subject, and empties
        // the editor.
        user_pick(d.cls(), 1);
        QVERIFY(!w.current_student_idx_baked);
        QCOMPARE(w.current_subject_idx_baked, std::optional<int>(0));
        QVERIFY(d.text().isEmpty());
        d.type(QStringLiteral("x"));
        d.f.dialogs.answers.push_back(false);
        // Refusing the switch to position 0 keeps that pick and the typed "x"; had position 1
        // stayed remembered, the drop-down would have gone back to 中村 さくら without loading her
        // remark.
        user_pick(d.pupil(), 0);
        QCOMPARE(d.questions(), 1);
        QCOMPARE(combo_position(d.pupil()), 0);
        QCOMPARE(d.text(), QStringLiteral("x"));
        QCOMPARE(w.is_changed, true);
    }

    // The two sliders keep minimum <= maximum; the counter shows a new range only at its
    // next refresh.
    void length_range() {
        // 水野 大輝 gets a 5-character 国語 remark to count against the range.
        Desk d({QStringLiteral("INSERT INTO evaluation_results VALUES (1, 1, 'abcde')")});
        KarvelV7_5& w = *d.w;
        LengthSlider* min = w.scale_min_len;
        LengthSlider* max = w.scale_max_len;
        QCOMPARE(w.findChild<LengthSlider*>(QStringLiteral("scale_min_len")), min);
        QCOMPARE(w.findChild<LengthSlider*>(QStringLiteral("scale_max_len")), max);
        QCOMPARE(min->accessibleName(), QStringLiteral("最小文字数"));
        QCOMPARE(max->accessibleName(), QStringLiteral("最大文字数"));
        QCOMPARE(min->value(), 150);
        QCOMPARE(max->value(), 300);
        QCOMPARE(min->width(), 140);
        QCOMPARE(min->font().family(), w.FONT_FAMILY);
        QCOMPARE(min->font().pointSize(), 8);
        QVERIFY(min->x() < max->x());
        QCOMPARE(min->y(), max->y());

        d.choose(0, 0, 0);
        QCOMPARE(w.lbl_char_count->text(), counter_text(5, 150, 300));

        // Raising the minimum past the maximum pushes the maximum along to 350; lowering the
        // maximum below the minimum then pulls the minimum down to 100.
        drag_to(min, 350);
        QCOMPARE(min->value(), 350);
        QCOMPARE(max->value(), 350);
        drag_to(max, 100);
        QCOMPARE(max->value(), 100);
        QCOMPARE(min->value(), 100);
        // Raising the maximum alone leaves the minimum at 100.
        drag_to(max, 200);
        QCOMPARE(min->value(), 100);
        QCOMPARE(max->value(), 200);
        drag_to(min, 0);
        drag_to(max, 0);
        QCOMPARE(min->value(), 0);
        QCOMPARE(max->value(), 0);
        // The counter still shows the range of its last refresh.
        QCOMPARE(w.lbl_char_count->text(), counter_text(5, 150, 300));
        QCOMPARE(counter_colour(w), kRed);
        QCOMPARE(w.is_changed, false);

        // A key in the editor refreshes the counter: End leaves the text and the flag alone but
        // shows the 0..0 range, where 5 characters are red.
        QTest::keyClick(w.text_shoken, Qt::Key_End);
        QCOMPARE(w.lbl_char_count->text(), counter_text(5, 0, 0));
        QCOMPARE(counter_colour(w), kRed);
        QTest::keyClick(w.text_shoken, Qt::Key_A, Qt::ControlModifier);
        // With everything deleted, 0 characters fall inside 0..0 and the counter turns green.
        QTest::keyClick(w.text_shoken, Qt::Key_Delete);
        QCOMPARE(w.lbl_char_count->text(), counter_text(0, 0, 0));
        QCOMPARE(counter_colour(w), kGreen);
    }
};

QTEST_MAIN(EditingTest)
#include "test_editing.moc"
