// The remark editor's parts that need no window: the counter's text and colour, the remark
// rows of the data file, and the length slider's values.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "editing/counter.h"
#include "editing/length_slider.h"
#include "editing/remarks.h"
#include "store/catalogue.h"
#include "store/db.h"

namespace {

// Colours are given as strings and compared after conversion to QColor, so only the colour value
// must match.
const QString kRed = QStringLiteral("#E74C3C");
const QString kGreen = QStringLiteral("#27AE60");

// Same label wording as the window test's counter_text.
QString counter_text(int count, int min, int max) {
    return QStringLiteral("現在の文字数: %1 文字 (設定範囲: %2 〜 %3 文字)").arg(count).arg(min).arg(max);
}

// Sends one wheel event with vertical angle delta `delta` at the widget's centre; 120 is one notch
// of a standard wheel.
void send_wheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// A move with the left button held, so the slider treats it as a drag.
void send_move(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

class EditingLogicTest : public QObject {
    Q_OBJECT

private slots:
    void counter_look_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("colour");

        // 150 hiragana characters; one more or one fewer than a bound shows that both ends of the
        // range are inclusive.
        const QString a150(150, QChar(u'あ'));
        QTest::newRow("empty below minimum") << QString() << 150 << 300 << 0 << kRed;
        // With a 0..0 range only an empty remark is green.
        QTest::newRow("empty in 0..0") << QString() << 0 << 0 << 0 << kGreen;
        QTest::newRow("one char in 0..0") << QStringLiteral("a") << 0 << 0 << 1 << kRed;
        QTest::newRow("exactly the minimum") << a150 << 150 << 300 << 150 << kGreen;
        QTest::newRow("one below the minimum") << a150.left(149) << 150 << 300 << 149 << kRed;
        QTest::newRow("exactly the maximum") << a150 + a150 << 150 << 300 << 300 << kGreen;
        QTest::newRow("one above the maximum") << a150 + a150 + QStringLiteral("x") << 150 << 300 << 301 << kRed;
        // The count is taken after trimming blanks at both ends, so blanks alone count 0.
        QTest::newRow("blanks only") << QStringLiteral(" \u3000\n\t\u3000 \n") << 0 << 10 << 0 << kGreen;
        QTest::newRow("blanks only, minimum above 0") << QStringLiteral(" \u3000\n") << 150 << 300 << 0 << kRed;
        // Trimmed, this is "a", line feed, "b", tab, "c": inner line feeds and tabs count, giving
        // 5.
        QTest::newRow("line feeds and tab inside") << QStringLiteral("\n\u3000a\nb\tc \n") << 0 << 400 << 5 << kGreen;
        // 𠮷 and 😀 take two UTF-16 units each but count once, so four characters count 4.
        QTest::newRow("non-BMP counts once") << QStringLiteral("𠮷野家😀") << 4 << 4 << 4 << kGreen;
        QTest::newRow("no-break space inside kept") << QStringLiteral("a\u00A0b") << 3 << 3 << 3 << kGreen;
        // No-break spaces are trimmed at the ends but kept inside, as the row before shows.
        QTest::newRow("no-break space at the ends trimmed") << QStringLiteral("\u00A0ab\u00A0") << 2 << 2 << 2
                                                            << kGreen;
    }
    void counter_look() {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, count);
        QFETCH(QString, colour);
        // char_count_look returns both the label text and its colour.
        const counter::Look look = counter::char_count_look(text, min, max);
        QCOMPARE(look.text, counter_text(count, min, max));
        QCOMPARE(QColor(look.colour), QColor(colour));
    }

    void counter_start_text() {
        QCOMPARE(counter::start_text(), QStringLiteral("現在の文字数: 0 文字 (目安: 150 〜 300 文字)"));
        // The range separator must be U+301C, the wave dash, not the full-width tilde that looks
        // alike.
        QVERIFY(counter::start_text().contains(QStringLiteral("150 \u301C 300")));
        QCOMPARE(QColor(counter::kStartColour), QColor(QStringLiteral("#7F8C8D")));
    }

    // Remarks go into the data file exactly as given and replace earlier ones.
    void remark_rows() {
        // Each run uses a fresh data file in a temporary directory, set up by init_db.
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("karvel_data_v7.db"));
        store::init_db(db);

        // load tells a missing row (nullopt) apart from a stored empty remark (an optional holding
        // an empty string).
        QCOMPARE(remarks::load(db, 1, 1), std::nullopt);
        const QString exact = QStringLiteral("a\u00A0b\n\t𠮷 ");
        // The stored text keeps its no-break space, line feed, tab, non-BMP character and trailing
        // space.
        remarks::save(db, 1, 1, exact);
        QCOMPARE(remarks::load(db, 1, 1), std::optional<QString>(exact));
        remarks::save(db, 1, 1, QStringLiteral("second"));
        remarks::save(db, 1, 2, QString());
        QCOMPARE(remarks::load(db, 1, 1), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(remarks::load(db, 1, 2), std::optional<QString>(QString()));
        QCOMPARE(remarks::load(db, 2, 1), std::nullopt);

        // Counting directly shows that the second save to (1, 1) replaced the first: one row each
        // for subjects 1 and 2.
        store::Operation op(db, store::Operation::Mode::Read);
        store::Statement st = op.prepare("SELECT COUNT(*) FROM evaluation_results");
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), std::int64_t(2));
    }

    void remark_errors_reach_the_caller() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("karvel_data_v7.db"));
        // A file of 4096 'x' bytes that is not a database.
        QFile file(db);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        // Both calls must throw store::DbError to the caller.
        QVERIFY_THROWS_EXCEPTION(store::DbError, remarks::load(db, 1, 1));
        QVERIFY_THROWS_EXCEPTION(store::DbError, remarks::save(db, 1, 1, QStringLiteral("x")));
    }

    void snapping() {
        // Nearest multiple of 10 within 0..400: 4 goes to 0, 5 up to 10, 154 to 150 and 155 to
        // 160; -20 clamps to 0 and 1000 to 400.
        const std::pair<int, int> cases[] = {{-20, 0}, {0, 0}, {4, 0}, {5, 10}, {155, 160}, {154, 150},
                                             {399, 400}, {400, 400}, {1000, 400}};
        for (const auto& [in, out] : cases) QCOMPARE(LengthSlider::snapped(in), out);
    }

    // Dragging the handle across the whole trough and back yields only multiples of 10, and
    // every one of them from 0 to 400 can be reached.
    void drag_gives_steps_of_ten() {
        LengthSlider slider(QColor(QStringLiteral("#18BC9C")), QFont());
        slider.setValue(150);
        slider.show();
        QCOMPARE(slider.size().width(), LengthSlider::kLength);
        QSignalSpy spy(&slider, &LengthSlider::valueChanged);

        const int y = slider.trough_rect().center().y();
        // The press is 3 px right of the handle's centre, so the drag starts from an off-centre
        // grab.
        const QPoint grab(slider.centre_of(150) + 3, y);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, grab);
        QVERIFY(slider.handle_active());
        QSet<int> seen;
        // Moving one pixel at a time past both ends of the widget sweeps every value; 41 distinct
        // values are 0 to 400 in steps of 10, and the release left of the trough leaves 0.
        for (int x = grab.x(); x <= slider.width() + 20; ++x) send_move(&slider, {x, y});
        for (int x = slider.width() + 20; x >= -20; --x) send_move(&slider, {x, y});
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, {-20, y});
        for (const auto& args : spy) {
            const int v = args.at(0).toInt();
            QVERIFY2(v % 10 == 0, qPrintable(QString::number(v)));
            seen.insert(v);
        }
        QCOMPARE(seen.size(), 41);
        QCOMPARE(slider.value(), 0);

        // Grabbing the handle off its centre does not make it jump.
        slider.setValue(200);
        // Pressing 10 px left of the centre and moving to that same point must leave 200: the grab
        // offset is kept.
        const QPoint off_centre(slider.centre_of(200) - 10, y);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, off_centre);
        send_move(&slider, off_centre);
        QCOMPARE(slider.value(), 200);
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, off_centre);
    }

    void trough_keys_and_wheel() {
        LengthSlider slider(QColor(QStringLiteral("#2C3E50")), QFont());
        slider.setValue(150);
        slider.show();
        const int y = slider.trough_rect().center().y();

        // A click in the trough left of the handle steps down by 10, and one to the right steps up
        // by 10.
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, {slider.trough_rect().left() + 2, y});
        QCOMPARE(slider.value(), 140);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, {slider.trough_rect().right() - 2, y});
        QCOMPARE(slider.value(), 150);

        // Arrows step by 10, End and Home go to 400 and 0, and Right at 400 stays there; PageUp is
        // only checked to land on a multiple of 10.
        QTest::keyClick(&slider, Qt::Key_Right);
        QCOMPARE(slider.value(), 160);
        QTest::keyClick(&slider, Qt::Key_Left);
        QTest::keyClick(&slider, Qt::Key_Left);
        QCOMPARE(slider.value(), 140);
        QTest::keyClick(&slider, Qt::Key_PageUp);
        QCOMPARE(slider.value() % 10, 0);
        QTest::keyClick(&slider, Qt::Key_End);
        QCOMPARE(slider.value(), 400);
        QTest::keyClick(&slider, Qt::Key_Right);
        QCOMPARE(slider.value(), 400);
        QTest::keyClick(&slider, Qt::Key_Home);
        QCOMPARE(slider.value(), 0);

        // A fine wheel adds up to one notch before the value moves one step.
        slider.setValue(150);
        // 60 is half a notch: the first event changes nothing, the second completes 120 and steps
        // up 10; -240 is two notches down, 160 to 140.
        send_wheel(&slider, 60);
        QCOMPARE(slider.value(), 150);
        send_wheel(&slider, 60);
        QCOMPARE(slider.value(), 160);
        send_wheel(&slider, -240);
        QCOMPARE(slider.value(), 140);
        // Two 45-unit events add to 90, less than a notch; the value must still be a multiple of
        // 10.
        send_wheel(&slider, 45);
        send_wheel(&slider, 45);
        QCOMPARE(slider.value() % 10, 0);
    }

    void accessible_value_is_the_real_value() {
        LengthSlider slider(QColor(QStringLiteral("#18BC9C")), QFont());
        slider.setAccessibleName(QStringLiteral("最小文字数"));
        slider.setValue(150);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&slider);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Slider);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("最小文字数"));
        // The accessible value is the slider's own value, 150, with range 0..400 and step 10.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("150"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 150);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 400);
        QCOMPARE(value->minimumStepSize().toInt(), 10);
        // Values set through accessibility snap like drags: 154 becomes 150 and 372 becomes 370.
        value->setCurrentValue(154);
        QCOMPARE(slider.value(), 150);
        value->setCurrentValue(372);
        QCOMPARE(slider.value(), 370);
    }
};

QTEST_MAIN(EditingLogicTest)
#include "test_editing_logic.moc"
