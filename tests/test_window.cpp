// The main window at start and the selection bar's class pick.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/widgets.h"
#include "support/test_env.h"

namespace {

QStringList entries(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

QColor pixel_of(QWidget* w, QPoint at) {
    const QImage img = w->grab().toImage();
    return img.pixelColor(at);
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void start_state() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QCOMPARE(w.windowTitle(), QString("特別支援学級 所見作成支援システム - AI Assistant v7.5"));
        QCOMPARE(w.size(), QSize(1150, 850));
        QCOMPARE(w.current_font_size, 11);
        QCOMPARE(w.is_changed, false);

        auto* nb = w.findChild<QTabWidget*>("notebook");
        QVERIFY(nb);
        QCOMPARE(nb->count(), 2);
        QCOMPARE(nb->tabText(0), QString(" 📝 所見の作成・編集 "));
        QCOMPARE(nb->tabText(1), QString(" ⚙️ クラス・名簿の初期設定 "));
        QCOMPARE(nb->tabText(1).at(1), QChar(0x2699));
        QCOMPARE(nb->tabText(1).at(2), QChar(0xFE0F));
        QCOMPARE(nb->currentWidget(), w.tab_main);
        QCOMPARE(nb->widget(1), w.tab_master);

        // Captioned sections of both tabs, in order.
        QStringList main_captions, setup_captions;
        for (auto* g : {w.frame_select, w.frame_templates, w.frame_ai, w.frame_edit}) main_captions << g->title();
        for (auto* g : w.tab_master->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) setup_captions << g->title();
        QCOMPARE(main_captions, QStringList({" 1. 編集対象の選択と保存・出力 ",
                                             " 2. 登録済みの定型文例（ダブルクリックで挿入） ",
                                             " 🤖 Gemini AI 所見アシスタント ", " 3. 所見編集・最終入力欄 "}));
        // Top to bottom: selection, split (templates left of the AI section), editing.
        QVERIFY(w.frame_select->y() < w.frame_split->y());
        QVERIFY(w.frame_split->y() < w.frame_edit->y());
        QVERIFY(w.frame_templates->x() < w.frame_ai->x());
        QCOMPARE(setup_captions, QStringList({" 📂 文例集資料フォルダの設定 ", " ⚙️ 学級・児童の名簿管理 ",
                                              " 🔑 Gemini AI 接続設定（先生個人のAPIキー） "}));

        // Nothing is chosen; the class drop-downs hold the labels, the subjects their names.
        QCOMPARE(combo_position(w.combo_class), -1);
        QCOMPARE(combo_position(w.combo_student), -1);
        QCOMPARE(combo_position(w.combo_subject), -1);
        QCOMPARE(w.combo_class->currentText(), QString());
        QCOMPARE(entries(w.combo_class), QStringList({"支援1組 (森野先生)", "支援2組 (川原先生)"}));
        QCOMPARE(w.combo_student->count(), 0);
        QCOMPARE(w.combo_subject->count(), 15);
        QCOMPARE(w.combo_subject->itemText(14), QString("【総合所見】生活・行動面"));
        QVERIFY(!w.current_class_students.has_value());
    }

    // The two sections of the split frame each get the width they ask for plus half the rest
    // (at 1150 px the AI section asks for more and comes out the wider).
    void split_frame_shares_spare_width() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QVERIFY(w.frame_ai->width() > w.frame_templates->width());
        auto spare = [](QWidget* section) { return section->width() - section->sizeHint().width(); };
        w.resize(1600, 850);
        QCoreApplication::processEvents();
        QVERIFY(spare(w.frame_templates) > 0);
        QVERIFY(qAbs(spare(w.frame_templates) - spare(w.frame_ai)) <= 1);
        // After a font change the shares follow the new size hints.
        w.increase_font_size();
        w.increase_font_size();
        QCoreApplication::processEvents();
        QVERIFY(qAbs(spare(w.frame_templates) - spare(w.frame_ai)) <= 1);
        // Short of room, the template section keeps its width and the AI section gives way.
        w.resize(1150, 850);
        for (int i = 0; i < 8; ++i) w.increase_font_size();
        QTest::qWait(20);
        QTRY_COMPARE(w.frame_templates->width(), w.frame_templates->sizeHint().width());
        QVERIFY(w.frame_ai->width() < w.frame_ai->sizeHint().width());
        // The edit section keeps its own height at the bottom; the split frame takes the rest.
        QTRY_COMPARE(w.frame_edit->height(), w.frame_edit->sizeHint().height());
    }

    void selection_bar_cells() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        auto labels = w.frame_select->findChildren<QLabel*>();
        QStringList texts;
        for (auto* l : labels) texts << l->text();
        QCOMPARE(texts, QStringList({"クラス:", "児童名:", "教科・カテゴリー:"}));
        QCOMPARE(w.btn_save_top->text(), QString("💾 現在の所見を保存"));
        QCOMPARE(w.btn_export->text(), QString("📊 Excel出力"));
        // Left to right in the order of the cells.
        QVERIFY(w.combo_class->x() < w.combo_student->x());
        QVERIFY(w.combo_student->x() < w.combo_subject->x());
        QVERIFY(w.combo_subject->x() < w.btn_save_top->x());
        QVERIFY(w.btn_save_top->x() < w.btn_export->x());
        // Widths in characters: the subject drop-down is twice as wide as the class one in text.
        QVERIFY(w.combo_subject->width() > w.combo_class->width());
        // The drop-downs show the toolkit's default font.
        QCOMPARE(w.combo_class->font().family(), QApplication::font().family());
    }

    // The themed styles reach frames and labels (white), while the window around the tabs
    // keeps its own background.
    void styles_reach_frames_and_labels() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QTest::qWait(50);
        auto* label = w.frame_select->findChild<QLabel*>();
        QCOMPARE(pixel_of(label, {1, 1}), QColor("white"));
        QCOMPARE(pixel_of(w.frame_select, {w.frame_select->width() - 4, w.frame_select->height() / 2}),
                 QColor("white"));
        QCOMPARE(pixel_of(&w, {3, w.height() - 3}), QColor("#F8F9FA"));
        QCOMPARE(label->font().family(), QString("BIZ UDPGothic"));
        QCOMPARE(label->font().pointSize(), 10);
        QCOMPARE(w.frame_select->font().family(), QString("BIZ UDPGothic"));
        QVERIFY(w.frame_select->font().bold());
        // The selected tab is dark slate with white text.
        auto* bar = w.notebook->tabBar();
        const QRect r = bar->tabRect(0);
        QCOMPARE(pixel_of(bar, r.topLeft() + QPoint(4, r.height() - 4)), QColor("#2C3E50"));
    }

    void class_pick_fills_pupils() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        QCOMPARE(entries(w.combo_student), QStringList({"水野 大輝", "松田 翔"}));
        QCOMPARE(combo_position(w.combo_student), -1);
        QCOMPARE(w.combo_student->currentText(), QString());
        QVERIFY(w.current_class_students.has_value());
        QCOMPARE(w.current_class_students->size(), size_t(2));
        QCOMPARE(w.current_class_students->at(1).name, QString("松田 翔"));

        user_pick(w.combo_class, 1);
        QCOMPARE(entries(w.combo_student), QStringList({"石田 陽斗", "中村 さくら"}));
    }

    // Picking the class already chosen runs the same steps: no pupil stays chosen.
    void picking_the_chosen_class_again() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 1);
        QCOMPARE(combo_position(w.combo_student), 1);
        user_pick(w.combo_class, 0);
        QCOMPARE(combo_position(w.combo_student), -1);
        QCOMPARE(w.combo_student->count(), 2);
        QCOMPARE(w.is_changed, false);
        QCOMPARE(f.dialogs.count("question"), 0);
    }

    void class_without_pupils() {
        WindowFixture f;
        f.exec("INSERT INTO classes (name, teacher_name) VALUES ('ひまわり', '森')");
        KarvelV7_5& w = f.open();
        QCOMPARE(w.combo_class->count(), 3);
        user_pick(w.combo_class, 0);
        user_pick(w.combo_class, 2);
        QCOMPARE(w.combo_student->count(), 0);
        QCOMPARE(combo_position(w.combo_student), -1);
        QVERIFY(w.current_class_students->empty());
    }

    // A subject alone loads nothing.
    void subject_before_pupil_loads_nothing() {
        WindowFixture f;
        f.exec("INSERT INTO evaluation_results VALUES (1, 1, '保存済みの所見')");
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_subject, 0);
        QCOMPARE(combo_position(w.combo_subject), 0);
        QCOMPARE(w.editor_text(), QString());
    }

    // Refilling a drop-down keeps its choice and runs no handler.
    void refill_keeps_choice() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        user_pick(w.combo_class, 1);
        int activations = 0;
        connect(w.combo_class, &QComboBox::activated, [&] { ++activations; });
        w.classes.push_back({9, "たんぽぽ", "林"});
        w.update_class_comboboxes();
        QCOMPARE(w.combo_class->count(), 3);
        QCOMPARE(combo_position(w.combo_class), 1);
        QCOMPARE(w.combo_class->currentText(), QString("支援2組 (川原先生)"));
        QCOMPARE(activations, 0);
        QCOMPARE(entries(w.combo_student), QStringList({"石田 陽斗", "中村 さくら"}));

        // A drop-down filled from empty chooses nothing by itself.
        QComboBox c;
        set_combo_entries(&c, {"a", "b"});
        QCOMPARE(c.currentIndex(), -1);
    }

    // Every control carries an accessible name of its own, so that screen readers and UI
    // automation can find and operate each one.
    void controls_have_unique_accessible_names() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        QHash<QString, QString> seen;
        int controls = 0;
        for (QWidget* c : w.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                                 qobject_cast<QAbstractButton*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                                 qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QAbstractSlider*>(c) ||
                                 c->inherits("LengthSlider");
            if (!control || c->objectName().startsWith("qt_")) continue;
            if (c->inherits("QComboBoxListView")) continue;  // a drop-down's own pop-up list
            if (qobject_cast<QAbstractSlider*>(c) && qobject_cast<QAbstractScrollArea*>(c->parentWidget()->parentWidget()))
                continue;  // scroll bars of lists and boxes
            ++controls;
            const QString name = c->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(QString(c->metaObject()->className()) + " " + c->objectName() + " in " + c->parentWidget()->objectName()));
            QVERIFY2(!seen.contains(name), qPrintable(name + " on " + c->objectName() + " and " + seen.value(name)));
            seen.insert(name, c->objectName());
        }
        QVERIFY(controls >= 35);
    }

    // Closing the window writes nothing and asks nothing.
    void closing_writes_nothing() {
        WindowFixture f;
        KarvelV7_5& w = f.open();
        const qint64 before = f.query_int("SELECT COUNT(*) FROM evaluation_results");
        w.is_changed = true;
        w.close();
        QCOMPARE(f.dialogs.shown.size(), size_t(0));
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM evaluation_results"), before);
    }
};

QTEST_MAIN(WindowTest)
#include "test_window.moc"
