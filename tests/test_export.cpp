// The remark workbook as written to disk, read back by a reader of its own (unzip and the XML
// parts), for the layout, the styles, the text of every cell and the safe write.

#include <QDir>
#include <QFile>
#include <QTest>

#include "export/workbook.h"
#include "store/db.h"
#include "support/test_env.h"
#include "test_export_reader.h"

using xlsx_read::Book;
using xlsx_read::Cell;
using xlsx_read::Sheet;
using xlsx_read::Style;
using xlsx_read::ref;

namespace {

const QString kFont = QStringLiteral("BIZ UDPゴシック");
const QStringList kSeedSubjects = {
    QStringLiteral("国語"), QStringLiteral("算数"), QStringLiteral("社会"), QStringLiteral("理科"),
    QStringLiteral("生活"), QStringLiteral("音楽"), QStringLiteral("図画工作"), QStringLiteral("家庭"),
    QStringLiteral("体育"), QStringLiteral("外国語"), QStringLiteral("外国語活動"), QStringLiteral("道徳"),
    QStringLiteral("総合的な学習の時間"), QStringLiteral("特別活動（自立活動含む）"),
    QStringLiteral("【総合所見】生活・行動面")};

// Binds every number first and then every text, so in the SQL the numeric placeholders must come
// before the text ones. For example, put_remark passes student and subject as ?1 and ?2 and the
// text as ?3. Each call opens its own write operation and commits it at once, so later reads in
// the same test see the change.
void run_sql(const QString& db, const char* sql, const std::vector<QString>& texts = {},
             const std::vector<qint64>& numbers = {}) {
    store::Operation op(db, store::Operation::Mode::Write);
    store::Statement st = op.prepare(sql);
    int i = 1;
    for (qint64 n : numbers) st.bind(i++, std::int64_t(n));
    for (const QString& t : texts) st.bind(i++, t);
    st.run();
    op.commit();
}

// INSERT OR REPLACE lets a test overwrite a remark that the fixture, or an earlier call, has
// already stored for the same pupil and subject.
void put_remark(const QString& db, qint64 student, qint64 subject, const QString& text) {
    run_sql(db, "INSERT OR REPLACE INTO evaluation_results (student_id, subject_id, evaluation_text) VALUES (?, ?, ?)",
            {text}, {student, subject});
}

// Returns the id of the new class by reading MAX(id) after the insert. This holds only while the
// insert gets the highest id in the table.
qint64 add_class(const QString& db, const QString& name, const QString& teacher) {
    run_sql(db, "INSERT INTO classes (name, teacher_name) VALUES (?, ?)", {name, teacher});
    store::Operation op(db, store::Operation::Mode::Read);
    // The read runs in a fresh operation after run_sql has committed, so the new row is visible to
    // it.
    store::Statement st = op.prepare("SELECT MAX(id) FROM classes");
    st.step();
    return st.int64(0);
}

// Same MAX(id) lookup as add_class. The class id is not checked here, so a test can add a pupil
// whose class does not exist.
qint64 add_pupil(const QString& db, qint64 class_id, const QString& name) {
    run_sql(db, "INSERT INTO students (class_id, name) VALUES (?, ?)", {name}, {class_id});
    store::Operation op(db, store::Operation::Mode::Read);
    store::Statement st = op.prepare("SELECT MAX(id) FROM students");
    st.step();
    return st.int64(0);
}

// Every text value of every cell of the book.
QStringList all_texts(const Book& book) {
    QStringList out;
    for (const Sheet& s : book.sheets)
        for (const Cell& c : s.cells) out << c.text;
    return out;
}

// Skips the leading column letters and parses the rest. For example, "D12" skips "D" and returns
// 12. A reference with no digits gives 0 from toInt.
int row_of(const QString& cell_ref) {
    qsizetype i = 0;
    while (i < cell_ref.size() && cell_ref[i].isLetter()) ++i;
    return cell_ref.mid(i).toInt();
}

// Hidden and system entries are listed too, so a leftover temporary file still shows up when the
// listings before and after an export are compared.
QStringList files_in(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace

// Each slot builds its own WindowFixture, so tests share no data file. The fixture's seed is what
// the expectations below rely on: two classes with two pupils each and the 15 subjects of
// kSeedSubjects.
class ExportWorkbook : public QObject {
    Q_OBJECT

    // Writes the workbook of the fixture's data file and reads it back.
    Book export_and_read(WindowFixture& f, bool constant_memory = true) {
        // QTest::qVerify is called directly because QVERIFY expands to a bare return, which cannot
        // compile in a function that returns a Book. On failure it records the failure, and the
        // book that was read is still returned.
        const QString path = f.dir.filePath(QStringLiteral("out.xlsx"));
        workbook::export_workbook(f.db, path, {constant_memory});
        bool ok = false;
        Book book = xlsx_read::read(path, &ok);
        QTest::qVerify(ok, "ok", "the written workbook reads back cleanly", __FILE__, __LINE__);
        return book;
    }

    // A failing QCOMPARE here only returns from this helper. The calling test goes on but is
    // already marked as failed. The zebra flag selects the solid fill expected on alternate pupil
    // rows, and the remark flag selects top-aligned wrapped text instead of centred text.
    void check_body_style(const Style& s, bool zebra, bool remark) {
        QCOMPARE(s.font.name, kFont);
        QCOMPARE(s.font.size, 10.0);
        QVERIFY(!s.font.bold);
        QCOMPARE(s.font.rgb, QString());  // no colour of its own (the theme's text colour)
        // All four borders of a body cell must be thin and share one colour.
        for (const xlsx_read::Side* side : {&s.left, &s.right, &s.top, &s.bottom}) {
            QCOMPARE(side->style, QStringLiteral("thin"));
            QCOMPARE(side->rgb, QStringLiteral("FFD9D9D9"));
        }
        if (zebra) {
            QCOMPARE(s.fill.pattern, QStringLiteral("solid"));
            QCOMPARE(s.fill.fg, QStringLiteral("FFF2F5F8"));
            QCOMPARE(s.fill.bg, QStringLiteral("FFF2F5F8"));
        } else {
            QCOMPARE(s.fill.pattern, QStringLiteral("none"));
        }
        if (remark) {
            QCOMPARE(s.horizontal, QString());
            QCOMPARE(s.vertical, QStringLiteral("top"));
            QVERIFY(s.wrap);
        } else {
            QCOMPARE(s.horizontal, QStringLiteral("center"));
            QCOMPARE(s.vertical, QStringLiteral("center"));
            QVERIFY(!s.wrap);
        }
    }

    // A pupil row: name in A, then `subjects` remark cells; `texts` gives the expected values
    // ("" for a blank cell).
    void check_pupil_row(const Book& book, const Sheet& sheet, int row, const QString& name, bool zebra,
                         const QStringList& texts) {
        // Every pupil row has a fixed height, whether or not its remarks hold text.
        QCOMPARE(sheet.row_heights.value(row), QStringLiteral("80"));
        const Cell* a = sheet.cell(ref(1, row));
        QVERIFY(a);
        QCOMPARE(a->text, name);
        check_body_style(book.style_of(*a), zebra, false);
        for (int j = 0; j < texts.size(); ++j) {
            // ref takes a 1-based column, so the first remark is column 2 (B), and remark j lands
            // in column 2 + j.
            const Cell* c = sheet.cell(ref(2 + j, row));
            QVERIFY2(c, qPrintable(ref(2 + j, row)));
            // A blank remark must still be a cell, for its border and fill, but it must carry no
            // value.
            QCOMPARE(c->has_value, !texts[j].isEmpty());
            QCOMPARE(c->text, texts[j]);
            QVERIFY(!c->formula);
            check_body_style(book.style_of(*c), zebra, true);
        }
        // The cell just after the last remark must be absent. With 15 remarks that is column 17
        // (Q).
        QVERIFY(!sheet.cell(ref(2 + int(texts.size()), row)));
    }

private slots:
    // Both writer modes run through the same layout checks.
    void fresh_data_file_gives_two_formatted_sheets_data() {
        QTest::addColumn<bool>("constant_memory");
        QTest::newRow("rows written as they come") << true;
        QTest::newRow("rows kept in memory") << false;
    }
    void fresh_data_file_gives_two_formatted_sheets() {
        QFETCH(bool, constant_memory);
        WindowFixture f;
        const Book book = export_and_read(f, constant_memory);
        QCOMPARE(book.sheets.size(), size_t(2));
        QCOMPARE(book.sheets[0].name, QStringLiteral("支援1組"));
        QCOMPARE(book.sheets[1].name, QStringLiteral("支援2組"));

        const QStringList titles = {QStringLiteral("通知表所見一覧表 [支援1組 (担任: 森野 先生)]"),
                                    QStringLiteral("通知表所見一覧表 [支援2組 (担任: 川原 先生)]")};
        // Pupils are listed per sheet in the order expected on rows 4 and 5.
        const QStringList pupils[2] = {{QStringLiteral("水野 大輝"), QStringLiteral("松田 翔")},
                                       {QStringLiteral("石田 陽斗"), QStringLiteral("中村 さくら")}};
        for (int i = 0; i < 2; ++i) {
            const Sheet& s = book.sheets[size_t(i)];
            // Title row: one merged A1:P1, the title in A1 with its style only there.
            QCOMPARE(s.merges, QStringList{QStringLiteral("A1:P1")});
            const Cell* title = s.cell(QStringLiteral("A1"));
            QVERIFY(title);
            QCOMPARE(title->text, titles[i]);
            // Either string storage is accepted, because the two writer modes may store text
            // differently.
            QVERIFY(title->type == QLatin1String("s") || title->type == QLatin1String("inlineStr"));
            const Style& ts = book.style_of(*title);
            QCOMPARE(ts.font.name, kFont);
            QCOMPARE(ts.font.size, 14.0);
            QVERIFY(ts.font.bold);
            QCOMPARE(ts.font.rgb, QStringLiteral("FF1F497D"));
            QCOMPARE(ts.fill.pattern, QStringLiteral("none"));
            QCOMPARE(ts.left.style, QString());
            QCOMPARE(ts.bottom.style, QString());
            QCOMPARE(ts.horizontal, QString());
            QCOMPARE(ts.vertical, QStringLiteral("center"));
            // The merge covers B1 to P1. Those cells may be absent or present, but only if they
            // are empty and use the default style 0.
            for (int col = 2; col <= 16; ++col) {
                const Cell* c = s.cell(ref(col, 1));
                QVERIFY(!c || (!c->has_value && c->style == 0));
            }
            QCOMPARE(s.row_heights.value(1), QStringLiteral("35"));

            // Row 2 stays empty at the default height.
            QVERIFY(!s.row_heights.contains(2));
            // The check is by row number over every cell, so it catches any stray cell in row 2,
            // whatever its column.
            for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it)
                QVERIFY2(row_of(it.key()) != 2, qPrintable(it.key()));

            // Header row: 児童名 and the 15 subjects, white bold on dark blue, centred.
            QCOMPARE(s.row_heights.value(3), QStringLiteral("25"));
            // The header is the name column followed by the subjects in seed order, which makes
            // column 2 + k the subject at index k.
            const QStringList header = QStringList{QStringLiteral("児童名")} + kSeedSubjects;
            for (int col = 1; col <= 16; ++col) {
                const Cell* c = s.cell(ref(col, 3));
                QVERIFY(c);
                QCOMPARE(c->text, header[col - 1]);
                const Style& hs = book.style_of(*c);
                QCOMPARE(hs.font.name, kFont);
                QCOMPARE(hs.font.size, 11.0);
                QVERIFY(hs.font.bold);
                QCOMPARE(hs.font.rgb, QStringLiteral("FFFFFFFF"));
                QCOMPARE(hs.fill.pattern, QStringLiteral("solid"));
                QCOMPARE(hs.fill.fg, QStringLiteral("FF1F497D"));
                QCOMPARE(hs.fill.bg, QStringLiteral("FF1F497D"));
                QCOMPARE(hs.left.style, QString());
                QCOMPARE(hs.horizontal, QStringLiteral("center"));
                QCOMPARE(hs.vertical, QStringLiteral("center"));
            }
            QVERIFY(!s.cell(QStringLiteral("Q3")));

            // Two pupils: blank bordered remark cells, the second row in zebra fill.
            const QStringList blanks(15, QString());
            // Row 4 is the first pupil row and has no fill. Row 5 has the zebra fill.
            check_pupil_row(book, s, 4, pupils[i][0], false, blanks);
            check_pupil_row(book, s, 5, pupils[i][1], true, blanks);
            // No height entry for row 6 shows that nothing was written past the last pupil.
            QVERIFY(!s.row_heights.contains(6));

            // Widths as stored: 15 for A, 32 for B to P, nothing past P.
            QCOMPARE(s.width(1), QStringLiteral("15"));
            // The expected widths are the text values stored in the sheet, not rounded display
            // widths.
            for (int col = 2; col <= 16; ++col) QCOMPARE(s.width(col), QStringLiteral("32"));
            QCOMPARE(s.width(17), QString());
        }
    }

    // A third pupil in class 1 lands on row 6, so the fill alternates as none, zebra, none.
    void three_pupils_alternate_zebra_rows() {
        WindowFixture f;
        add_pupil(f.db, 1, QStringLiteral("新井 そら"));
        // Student 1 with subject 1 lands in B4, which is first[0]. Student 2 with subject 15 lands
        // in P5, which is second[14].
        put_remark(f.db, 1, 1, QStringLiteral("国語の所見"));
        put_remark(f.db, 2, 15, QStringLiteral("総合所見"));
        const Book book = export_and_read(f);
        const Sheet& s = book.sheets[0];
        QStringList first(15, QString()), second(15, QString());
        first[0] = QStringLiteral("国語の所見");
        second[14] = QStringLiteral("総合所見");
        check_pupil_row(book, s, 4, QStringLiteral("水野 大輝"), false, first);
        check_pupil_row(book, s, 5, QStringLiteral("松田 翔"), true, second);
        check_pupil_row(book, s, 6, QStringLiteral("新井 そら"), false, QStringList(15, QString()));
        QVERIFY(!s.cell(QStringLiteral("A7")));
    }

    // Each text is tried with both writer modes. Going by the row names, constant memory writes
    // inline strings and the other mode writes shared strings.
    void every_value_reads_back_as_the_same_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("constant_memory");
        // The values are ones that a spreadsheet or an XML writer could turn into something else:
        // formulas, numbers, booleans, markup, control characters, and literals in the _xHHHH_
        // escape form.
        const QList<QPair<const char*, QString>> texts = {
            {"formula-like", QStringLiteral("=SUM(A1:A3)")},
            {"error-like", QStringLiteral("#N/A")},
            {"number-like", QStringLiteral("0123")},
            {"boolean-like", QStringLiteral("TRUE")},
            {"line breaks", QStringLiteral("一行目\n二行目\r\n三行目\r")},
            {"tab and blanks", QStringLiteral("  前\t後  ")},
            {"markup", QStringLiteral("<b>&amp;\"'</b>")},
            {"outside the BMP", QStringLiteral("がんばりました😀𠮷")},
            {"control characters", QString::fromUtf16(u"a\u0001b\u0008c\u001Fd\u000Be")},
            {"U+0000", QString::fromUtf16(u"前\u0000後", 3)},
            {"U+FFFE and U+FFFF", QString::fromUtf16(u"x\uFFFEy\uFFFFz")},
            {"escape-like literal", QStringLiteral("_x0041_")},
            {"escape-like, upper case", QStringLiteral("_X0041_ and _x00e9_")},
            {"escaped underscore literal", QStringLiteral("_x005F_x0041_")},
            {"literal before a control character", QString::fromUtf16(u"_x0041\u0001")},
            {"literal before U+0000", QString::fromUtf16(u"_x0041\u0000", 7)},
            {"almost escapes", QStringLiteral("_x004_ _x00411_ x0041_ __x0041")},
            // Longer texts, searched in steps of 16 bytes: what needs escaping lies after a
            // full-width character (whose first byte, 0xEF, is also that of U+FFFF) and across
            // the steps' borders.
            {"long, literal first", QString::fromUtf16(u"ふりかえり（全角）の文章です。_x0041_を含み、\u0001と\uFFFFも含む。")},
            {"long, control character first", QString::fromUtf16(u"長い所見の文章が続きます（とても長い）。\u0001ここまで")},
            {"long, U+FFFE at the end", QString::fromUtf16(u"長い所見の文章が続きます。_x41_\uFFFE")},
            {"long, U+0000 inside", QString::fromUtf16(u"長い所見の文章が続きます（全角）。\u0000まだ続く", 22)},
        };
        // One row is added per mode, so each text is checked in both string storages.
        for (const auto& [name, text] : texts) {
            QTest::addRow("%s, inline", name) << text << true;
            QTest::addRow("%s, shared", name) << text << false;
        }
    }
    void every_value_reads_back_as_the_same_text() {
        QFETCH(QString, text);
        QFETCH(bool, constant_memory);
        WindowFixture f;
        // The same text goes into four places: the remark at D4 (student 1, subject 3, so column 2
        // + 2), pupil 2's name at A5, subject 4's header at E3, and class 1's teacher name inside
        // the title.
        put_remark(f.db, 1, 3, text);
        run_sql(f.db, "UPDATE students SET name = ? WHERE id = 2", {text});
        run_sql(f.db, "UPDATE subjects SET name = ? WHERE id = 4", {text});
        run_sql(f.db, "UPDATE classes SET teacher_name = ? WHERE id = 1", {text});
        const Book book = export_and_read(f, constant_memory);
        QCOMPARE(book.sheets.size(), size_t(2));
        const Sheet& s = book.sheets[0];
        for (const char* cell : {"D4", "A5", "E3"}) {
            const Cell* c = s.cell(QLatin1String(cell));
            QVERIFY2(c, cell);
            QVERIFY(c->type == QLatin1String("s") || c->type == QLatin1String("inlineStr"));
            // None of these values may be stored as a formula, even when the text begins with "=".
            QVERIFY(!c->formula);
            QCOMPARE(c->text, text);
        }
        QCOMPARE(s.cell(QStringLiteral("A1"))->text,
                 QStringLiteral("通知表所見一覧表 [支援1組 (担任: %1 先生)]").arg(text));
        // The remark cell keeps its wrap style whatever text it holds.
        QVERIFY(book.style_of(*s.cell(QStringLiteral("D4"))).wrap);
    }

    // The three kinds of blank are tried side by side: an empty string in B4, a NULL in D4, and no
    // row at all in E4. Every one of them must come out as an unvalued cell that keeps its border.
    void empty_and_missing_remarks_are_blank_formatted_cells() {
        WindowFixture f;
        put_remark(f.db, 1, 1, QString());
        put_remark(f.db, 1, 2, QStringLiteral("算数の所見"));
        // The NULL is written in the SQL itself, because run_sql binds only non-null texts.
        run_sql(f.db, "INSERT INTO evaluation_results (student_id, subject_id, evaluation_text) VALUES (1, 3, NULL)");
        const Book book = export_and_read(f);
        const Sheet& s = book.sheets[0];
        for (const char* blank : {"B4", "D4", "E4"}) {
            const Cell* c = s.cell(QLatin1String(blank));
            QVERIFY2(c, blank);
            QVERIFY(!c->has_value);
            QCOMPARE(c->type, QString());
            QCOMPARE(book.style_of(*c).left.style, QStringLiteral("thin"));
        }
        QCOMPARE(s.cell(QStringLiteral("C4"))->text, QStringLiteral("算数の所見"));
    }

    void broken_utf8_in_the_data_file_still_gives_a_readable_workbook() {
        WindowFixture f;
        // Bytes that are not UTF-8, written into the file by another program.
        f.exec(QStringLiteral("INSERT INTO evaluation_results VALUES (1, 1, CAST(X'E3818241FF' AS TEXT))"));
        f.exec(QStringLiteral("INSERT INTO evaluation_results VALUES (1, 2, CAST(X'5F7830303431C0AF' AS TEXT))"));
        const Book book = export_and_read(f);
        QCOMPARE(book.sheets[0].cell(QStringLiteral("B4"))->text, QString::fromUtf16(u"あA\uFFFD"));
        QCOMPARE(book.sheets[0].cell(QStringLiteral("C4"))->text, QString::fromUtf16(u"_x0041\uFFFD\uFFFD"));
    }

    void only_classes_with_pupils_get_sheets() {
        WindowFixture f;
        // The first class loses its pupils to a class added later; an empty class in between.
        add_class(f.db, QStringLiteral("空き組"), QStringLiteral("空"));
        const qint64 moved = add_class(f.db, QStringLiteral("移動組"), QStringLiteral("山田"));
        // After the move class 1 has no pupils. Sheets follow class order, so the result is class
        // 2 and then the moved class.
        run_sql(f.db, "UPDATE students SET class_id = ? WHERE class_id = 1", {}, {moved});
        const Book book = export_and_read(f);
        QCOMPARE(book.sheets.size(), size_t(2));
        QCOMPARE(book.sheets[0].name, QStringLiteral("支援2組"));
        QCOMPARE(book.sheets[1].name, QStringLiteral("移動組"));
        QCOMPARE(book.sheets[1].cell(QStringLiteral("A4"))->text, QStringLiteral("水野 大輝"));
        QCOMPARE(book.sheets[1].cell(QStringLiteral("A5"))->text, QStringLiteral("松田 翔"));
        // Counting the worksheet parts in the package shows that no hidden sheet was written for
        // any empty class.
        QCOMPARE(book.parts.filter(QStringLiteral("worksheets/sheet")).size(), 2);
    }

    void no_class_with_pupils_gives_one_empty_sheet() {
        WindowFixture f;
        run_sql(f.db, "DELETE FROM students");
        // The returned Written reports how many sheets were produced. When no class has pupils, it
        // reports exactly one.
        const workbook::Written w =
            workbook::export_workbook(f.db, f.dir.filePath(QStringLiteral("out.xlsx")));
        QCOMPARE(w.sheets, 1);
        bool ok = false;
        const Book book = xlsx_read::read(f.dir.filePath(QStringLiteral("out.xlsx")), &ok);
        QVERIFY(ok);
        QCOMPARE(book.sheets.size(), size_t(1));
        QVERIFY(book.sheets[0].cells.isEmpty());
        QVERIFY(book.sheets[0].merges.isEmpty());
    }

    // Each insert refers to something that does not exist or is not listed: a pupil in class 99, a
    // remark for student 999, a remark for subject 99, and a remark for student 5.
    void orphan_pupils_and_remarks_appear_nowhere() {
        WindowFixture f;
        add_pupil(f.db, 99, QStringLiteral("迷子 太郎"));
        put_remark(f.db, 999, 1, QStringLiteral("誰のものでもない所見"));
        put_remark(f.db, 1, 99, QStringLiteral("ない教科の所見"));
        put_remark(f.db, 5, 1, QStringLiteral("迷子の所見"));
        const Book book = export_and_read(f);
        QCOMPARE(book.sheets.size(), size_t(2));
        const QStringList texts = all_texts(book);
        for (const char* absent : {"迷子 太郎", "誰のものでもない所見", "ない教科の所見", "迷子の所見"})
            QVERIFY2(!texts.contains(QString::fromUtf8(absent)), absent);
        // 33 cells in all: the title cell, 16 header cells, and 16 cells for each of the two pupil
        // rows. No extra row or column appears for any of the orphans.
        QCOMPARE(book.sheets[0].cells.size(), 1 + 16 + 2 * 16);
    }

    void subject_list_changed_outside_the_program_data() {
        QTest::addColumn<int>("subjects");
        QTest::newRow("16 subjects") << 16;
        QTest::newRow("3 subjects") << 3;
    }
    void subject_list_changed_outside_the_program() {
        QFETCH(int, subjects);
        WindowFixture f;
        // With 16 subjects one more is inserted. With 3, every subject with an id above 3 is
        // deleted. The remark then goes into the last subject left.
        if (subjects > 15)
            for (int i = 16; i <= subjects; ++i)
                run_sql(f.db, "INSERT INTO subjects (name) VALUES (?)", {QStringLiteral("追加%1").arg(i)});
        else
            run_sql(f.db, "DELETE FROM subjects WHERE id > ?", {}, {subjects});
        put_remark(f.db, 1, subjects, QStringLiteral("最後の教科"));
        const Book book = export_and_read(f);
        const Sheet& s = book.sheets[0];
        // The title merge stays A1:P1 whatever the number of subjects.
        QCOMPARE(s.merges, QStringList{QStringLiteral("A1:P1")});
        for (int col = 2; col <= subjects + 1; ++col) QVERIFY(s.cell(ref(col, 3)));
        QVERIFY(!s.cell(ref(subjects + 2, 3)));
        // The last subject sits in column subjects + 1. For example, with 3 subjects the remark
        // lands in D4.
        QCOMPARE(s.cell(ref(subjects + 1, 4))->text, QStringLiteral("最後の教科"));
        QVERIFY(!s.cell(ref(subjects + 2, 4)));
        QCOMPARE(s.width(1), QStringLiteral("15"));
        for (int col = 2; col <= subjects + 1; ++col) QCOMPARE(s.width(col), QStringLiteral("32"));
        QCOMPARE(s.width(subjects + 2), QString());
    }

    void remark_lengths_at_the_cell_limit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        // The limit is counted in UTF-16 units: 32767 fits and 32768 is refused.
        QTest::newRow("32767 units") << QString(32767, QChar(u'あ')) << true;
        QTest::newRow("32768 units") << QString(32768, QChar(u'あ')) << false;
        // 16384 characters outside the BMP: few code points, but 32768 UTF-16 units.
        QTest::newRow("32768 units in pairs") << QStringLiteral("😀").repeated(16384) << false;
        // 32765 units plus one surrogate pair makes 32767 units, which is exactly at the limit.
        QTest::newRow("32766 units and a pair") << QString(32765, QChar(u'あ')) + QStringLiteral("😀") << true;
        // Within the limit, but its written form ("_x0001_" for each control character) is
        // longer than the writer takes: refused the same way rather than left out.
        QTest::newRow("escapes past the writer's count")
            << QString(5000, QChar(u'\u0001')) + QString(27767, QChar(u'あ')) << false;
    }
    void remark_lengths_at_the_cell_limit() {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        WindowFixture f;
        // Student 3 with subject 15 lands in P4 of the second sheet, which is the pupil named in
        // the expected error.
        put_remark(f.db, 3, 15, text);
        const QString path = f.dir.filePath(QStringLiteral("out.xlsx"));
        if (fits) {
            workbook::export_workbook(f.db, path);
            const Book book = xlsx_read::read(path);
            QCOMPARE(book.sheets[1].cell(QStringLiteral("P4"))->text, text);
            return;
        }
        // The error must name the class, the pupil and the subject, so the user can find the
        // remark.
        try {
            workbook::export_workbook(f.db, path);
            QFAIL("an over-long remark was written");
        } catch (const workbook::RemarkTooLong& e) {
            QCOMPARE(e.class_name, QStringLiteral("支援2組"));
            QCOMPARE(e.student_name, QStringLiteral("石田 陽斗"));
            QCOMPARE(e.subject_name, QStringLiteral("【総合所見】生活・行動面"));
        }
        // After a refused export no file exists at the target path, not even a partial one.
        QVERIFY(!QFile::exists(path));
    }

    void sheet_titles_are_mended_and_unique_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("titles");
        // 40 units long, which is past the 31-unit cap on sheet names.
        const QString long40 = QStringLiteral("あいうえおかきくけこ").repeated(4);
        QTest::newRow("valid names unchanged")
            << QStringList{QStringLiteral("支援1組"), QStringLiteral("Bob's 組"), QStringLiteral("a-b (c)")}
            << QStringList{QStringLiteral("支援1組"), QStringLiteral("Bob's 組"), QStringLiteral("a-b (c)")};
        QTest::newRow("forbidden characters")
            << QStringList{QStringLiteral("1/2:組[A]*?\\"), QString::fromUtf16(u"改\n行\u0000組", 5)}
            << QStringList{QStringLiteral("1_2_組_A____"), QStringLiteral("改_行_組")};
        QTest::newRow("apostrophes at the ends")
            << QStringList{QStringLiteral("'組'"), QStringLiteral("'")}
            << QStringList{QStringLiteral("_組_"), QStringLiteral("_")};
        QTest::newRow("too long") << QStringList{long40} << QStringList{long40.left(31)};
        QTest::newRow("too long, pair at the cut")
            << QStringList{QString(30, QChar(u'あ')) + QStringLiteral("😀")}
            << QStringList{QString(30, QChar(u'あ'))};
        QTest::newRow("empty names") << QStringList{QString(), QString()}
                                     << QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")};
        QTest::newRow("duplicates, any case")
            << QStringList{QStringLiteral("Aクラス"), QStringLiteral("aクラス"), QStringLiteral("AＢ"),
                           QStringLiteral("aｂ"), QStringLiteral("Aクラス")}
            << QStringList{QStringLiteral("Aクラス"), QStringLiteral("aクラス (2)"), QStringLiteral("AＢ"),
                           QStringLiteral("aｂ (2)"), QStringLiteral("Aクラス (3)")};
        QTest::newRow("duplicate of a mended name")
            << QStringList{QStringLiteral("a/b"), QStringLiteral("a_b"), QStringLiteral("a_b (2)")}
            << QStringList{QStringLiteral("a_b"), QStringLiteral("a_b (2)"), QStringLiteral("a_b (2) (2)")};
        QTest::newRow("suffix within 31 units")
            << QStringList{long40, long40}
            << QStringList{long40.left(31), long40.left(27) + QStringLiteral(" (2)")};
    }
    void sheet_titles_are_mended_and_unique() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, titles);
        QCOMPARE(workbook::sheet_titles(names), titles);
    }

    void invalid_and_duplicate_class_names_still_get_their_sheets() {
        WindowFixture f;
        // Class 1 mends to "_2024_1組_", which is the name class 2 already has, so class 2 gets "
        // (2)".
        run_sql(f.db, "UPDATE classes SET name = ? WHERE id = 1", {QStringLiteral("'2024/1組'")});
        run_sql(f.db, "UPDATE classes SET name = ? WHERE id = 2", {QStringLiteral("_2024_1組_")});
        // The two new classes repeat a seeded name. With classes 1 and 2 renamed, the first of
        // them keeps "支援1組" and the second takes " (2)".
        const qint64 third = add_class(f.db, QStringLiteral("支援1組"), QStringLiteral("森野"));
        const qint64 fourth = add_class(f.db, QStringLiteral("支援1組"), QStringLiteral("森野"));
        add_pupil(f.db, third, QStringLiteral("三人目"));
        add_pupil(f.db, fourth, QStringLiteral("四人目"));
        const Book book = export_and_read(f);
        QCOMPARE(book.sheets.size(), size_t(4));
        QCOMPARE(book.sheets[0].name, QStringLiteral("_2024_1組_"));
        QCOMPARE(book.sheets[1].name, QStringLiteral("_2024_1組_ (2)"));
        QCOMPARE(book.sheets[2].name, QStringLiteral("支援1組"));
        QCOMPARE(book.sheets[3].name, QStringLiteral("支援1組 (2)"));
        // The title row keeps the class name as it is.
        QCOMPARE(book.sheets[0].cell(QStringLiteral("A1"))->text,
                 QStringLiteral("通知表所見一覧表 ['2024/1組' (担任: 森野 先生)]"));
        QCOMPARE(book.sheets[3].cell(QStringLiteral("A4"))->text, QStringLiteral("四人目"));
    }

    // Each case fails at a different stage: a remark over the length limit, a missing table, a
    // directory in the target's place, and a target in a folder that does not exist.
    void a_failed_export_leaves_the_target_as_it_was_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("over-long remark") << QStringLiteral("long");
        QTest::newRow("unreadable data file") << QStringLiteral("read");
        QTest::newRow("target cannot be replaced") << QStringLiteral("replace");
        QTest::newRow("folder missing") << QStringLiteral("folder");
    }
    void a_failed_export_leaves_the_target_as_it_was() {
        QFETCH(QString, failure);
        WindowFixture f;
        const QString out_dir = f.dir.filePath(QStringLiteral("out"));
        // Creating the directory and the target file before the export gives the check something
        // that must survive the failure.
        QVERIFY(QDir().mkpath(out_dir));
        QString target = QDir(out_dir).filePath(QStringLiteral("一覧.xlsx"));
        const QByteArray before = "an earlier workbook";
        if (failure == QLatin1String("replace")) {
            // A folder stands where the file should go: the finished file cannot be moved there.
            QVERIFY(QDir().mkpath(QDir(target).filePath(QStringLiteral("inside"))));
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        if (failure == QLatin1String("long")) put_remark(f.db, 1, 1, QString(40000, QChar(u'長')));
        if (failure == QLatin1String("read")) run_sql(f.db, "DROP TABLE evaluation_results");
        // Only the target changes here. The earlier workbook at the old path must stay as it was.
        if (failure == QLatin1String("folder")) target = QDir(out_dir).filePath(QStringLiteral("ない/一覧.xlsx"));
        // Taken after all setup, so any extra entry found later was created by the export itself.
        const QStringList files_before = files_in(out_dir);

        // threw becomes true only when the exception type is the one expected for this case. Any
        // other exception type leaves it false.
        bool threw = false;
        try {
            workbook::export_workbook(f.db, target);
        } catch (const workbook::RemarkTooLong&) {
            threw = failure == QLatin1String("long");
        } catch (const store::DbError&) {
            threw = failure == QLatin1String("read");
        } catch (const workbook::WorkbookError&) {
            threw = failure == QLatin1String("replace") || failure == QLatin1String("folder");
        }
        QVERIFY(threw);
        // The folder case compares the same listing. Its missing subfolder must not have been
        // created.
        QCOMPARE(files_in(out_dir), files_before);  // no temporary file left behind
        // In the replace case the target is a directory, so there is no file content to compare.
        if (failure != QLatin1String("replace")) {
            QFile file(QDir(out_dir).filePath(QStringLiteral("一覧.xlsx")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void a_failed_export_leaves_no_file_open() {
        // Open descriptors are counted through /proc/self/fd, so on systems without it the test is
        // skipped.
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        if (!descriptors.exists()) QSKIP("needs /proc/self/fd");
        WindowFixture f;
        // Student 4 with subject 15 fails in the second sheet, after the first sheet has already
        // been written.
        put_remark(f.db, 4, 15, QString(40000, QChar(u'長')));  // in the second sheet
        const auto open_files = [&] { return descriptors.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
        const qsizetype before = open_files();
        // The modes alternate over three runs, so a descriptor leaked by either writer path would
        // add to the count.
        for (const bool constant_memory : {true, false, true}) {
            QVERIFY_THROWS_EXCEPTION(workbook::RemarkTooLong,
                                     workbook::export_workbook(f.db, f.dir.filePath(QStringLiteral("out.xlsx")),
                                                               {constant_memory}));
        }
        QCOMPARE(open_files(), before);
    }

    void a_target_name_near_the_length_limit_is_saved() {
        WindowFixture f;
        // 80 kana and ".xlsx": 245 bytes, within the 255 a file name may have.
        const QString target = f.dir.filePath(QString(80, QChar(u'あ')) + QStringLiteral(".xlsx"));
        workbook::export_workbook(f.db, target);
        QCOMPARE(xlsx_read::read(target).sheets.size(), size_t(2));
    }

    void an_existing_file_is_replaced_whole() {
        WindowFixture f;
        const QString out_dir = f.dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out_dir));
        const QString target = QDir(out_dir).filePath(QStringLiteral("一覧.xlsx"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The old file is far larger than the new workbook. An export that overwrote it in
            // place without truncating would leave old bytes behind, and the size check below
            // would catch them.
            file.write(QByteArray(20'000'000, 'x'));  // longer than the new workbook
            // Group read and write are set, with no access for others.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        }
        workbook::export_workbook(f.db, target);
        // The target is the only entry left in the folder, so no temporary or backup file remains.
        QCOMPARE(files_in(out_dir), QStringList{QStringLiteral("一覧.xlsx")});
        bool ok = false;
        const Book book = xlsx_read::read(target, &ok);
        QVERIFY(ok);
        QCOMPARE(book.sheets.size(), size_t(2));
        QVERIFY(QFileInfo(target).size() < 100'000);
        // The replacement keeps the group read and write bits and does not add read access for
        // others.
        QCOMPARE(QFile::permissions(target) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther),
                 QFile::ReadGroup | QFile::WriteGroup);
    }
};

// The moc output is included here because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExportWorkbook)
#include "test_export.moc"
