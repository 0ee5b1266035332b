// The export command on the real window: the save chooser, the boxes, the order of the box
// and the opening of the file, and what a failure shows and leaves alone.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/widgets.h"
#include "store/db.h"
#include "support/test_env.h"
#include "test_export_reader.h"

namespace {

// The exact text of the information box shown after a successful export.
const QString kDoneText = QStringLiteral("総合所見を含むExcelを出力しました。\nファイルを自動で開きます。");
const QString kSaveFailedText =
    QStringLiteral("Excelファイルを保存できませんでした。\nファイルが他のアプリで開かれていないか確認してください。");

// QVERIFY here returns only from this helper, so a missing button fails the test while the caller
// goes on.
void click_export(KarvelV7_5& w) {
    auto* button = w.findChild<QPushButton*>(QStringLiteral("btn_export"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The write is committed before returning, so a window opened or an export run afterwards reads it
// from the data file.
void put_remark(const QString& db, qint64 student, qint64 subject, const QString& text) {
    store::Operation op(db, store::Operation::Mode::Write);
    store::Statement st = op.prepare(
        "INSERT OR REPLACE INTO evaluation_results (student_id, subject_id, evaluation_text) VALUES (?, ?, ?)");
    st.bind(1, std::int64_t(student)).bind(2, std::int64_t(subject)).bind(3, text);
    st.run();
    op.commit();
}

// Hidden and system files are listed too, so a temporary file left in the folder by a failed save
// is also counted.
QStringList files_in(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace

class ExportCommand : public QObject {
    Q_OBJECT

private slots:
    // No save path is queued, so the chooser is the only dialog and the folder and the desktop
    // stay as they were.
    void cancelled_chooser_writes_nothing() {
        WindowFixture f;
        auto& w = f.open();
        const QStringList before = files_in(f.dir.path());
        click_export(w);
        QCOMPARE(f.dialogs.shown.size(), size_t(1));
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(files_in(f.dir.path()), before);
        QVERIFY(f.desktop.paths.isEmpty());
    }

    void saves_tells_and_then_opens_the_workbook() {
        WindowFixture f;
        put_remark(f.db, 2, 15, QStringLiteral("落ち着いて生活できました。"));
        auto& w = f.open();
        const QString path = f.dir.filePath(QStringLiteral("全所見.xlsx"));
        f.dialogs.save_paths.push_back(path);
        bool box_seen = false;
        // Runs while the box is being shown, before click_export returns, so it sees the file
        // after saving and before it is opened.
        f.dialogs.on_show = [&](const ScriptedDialogs::Shown& shown) {
            if (shown.kind != QLatin1String("information")) return;
            box_seen = true;
            // While the box is open the workbook is complete and not yet handed to the desktop.
            QVERIFY(f.desktop.paths.isEmpty());
            const xlsx_read::Book book = xlsx_read::read(path);
            QCOMPARE(book.sheets.size(), size_t(2));
            QCOMPARE(book.sheets[0].cell(QStringLiteral("P5"))->text, QStringLiteral("落ち着いて生活できました。"));
        };
        click_export(w);

        // The chooser's title, default name, filter and suffix as the export command passes them.
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("Excel保存"));
        QCOMPARE(f.dialogs.last_initial_name, QStringLiteral("特別支援学級_全所見及び総合所見一覧.xlsx"));
        QCOMPARE(f.dialogs.last_filter, QStringLiteral("Excel Files (*.xlsx)"));
        QCOMPARE(f.dialogs.last_default_suffix, QStringLiteral(".xlsx"));
        QVERIFY(box_seen);
        // Exactly two dialogs in order: the chooser, then the completion box.
        QCOMPARE(f.dialogs.shown.size(), size_t(2));
        QCOMPARE(f.dialogs.shown[1].title, QStringLiteral("完了"));
        QCOMPARE(f.dialogs.shown[1].text, kDoneText);
        QCOMPARE(f.desktop.paths, QStringList{path});
    }

    // A stored remark is loaded into the editor and text is typed after it; the export must write
    // the stored text, not the typed one.
    void unsaved_edits_stay_in_the_editor_and_out_of_the_workbook() {
        WindowFixture f;
        put_remark(f.db, 1, 1, QStringLiteral("保存済みの所見"));
        auto& w = f.open();
        user_pick(w.combo_class, 0);
        user_pick(w.combo_student, 0);
        user_pick(w.combo_subject, 0);
        QCOMPARE(w.editor_text(), QStringLiteral("保存済みの所見"));
        w.text_shoken->setFocus();
        QTest::keyClicks(w.text_shoken, QStringLiteral(" more"));
        QVERIFY(w.is_changed);
        const QString typed = w.editor_text();
        const QString title = w.windowTitle();

        const QString path = f.dir.filePath(QStringLiteral("一覧.xlsx"));
        f.dialogs.save_paths.push_back(path);
        click_export(w);
        // One information box and no question about the unsaved edit.
        QCOMPARE(f.dialogs.count(QStringLiteral("information")), 1);
        QCOMPARE(xlsx_read::read(path).sheets[0].cell(QStringLiteral("B4"))->text, QStringLiteral("保存済みの所見"));
        QCOMPARE(w.editor_text(), typed);
        QVERIFY(w.is_changed);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.combo_student->currentIndex(), 0);
        QCOMPARE(w.combo_subject->currentIndex(), 0);
    }

    void a_desktop_that_cannot_open_the_file_changes_nothing() {
        WindowFixture f;
        // The scripted desktop reports that opening failed; the export still shows its completion
        // box and no error.
        f.desktop.result = false;
        auto& w = f.open();
        const QString path = f.dir.filePath(QStringLiteral("一覧.xlsx"));
        f.dialogs.save_paths.push_back(path);
        click_export(w);
        QCOMPARE(f.dialogs.count(QStringLiteral("information")), 1);
        QCOMPARE(f.dialogs.count(QStringLiteral("error")), 0);
        QCOMPARE(f.desktop.paths, QStringList{path});
        QVERIFY(QFile::exists(path));
    }

    // Three ways to fail: an over-long stored remark, a target inside a folder that does not
    // exist, and a data file whose subjects table is gone.
    void failures_are_told_and_nothing_is_saved_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("over-long remark")
            << QStringLiteral("long")
            << QStringLiteral("所見が長すぎるため、Excelに出力できませんでした。\n支援2組 中村 さくら「算数」");
        QTest::newRow("folder missing") << QStringLiteral("folder") << kSaveFailedText;
        QTest::newRow("data file unreadable") << QStringLiteral("read") << kSaveFailedText;
    }
    void failures_are_told_and_nothing_is_saved() {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        WindowFixture f;
        auto& w = f.open();
        const QString out_dir = f.dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out_dir));
        QString path = QDir(out_dir).filePath(QStringLiteral("一覧.xlsx"));
        if (failure == QLatin1String("long")) put_remark(f.db, 4, 2, QString(32768, QChar(u'長')));
        // The "ない" subfolder is never created, so saving into it fails.
        if (failure == QLatin1String("folder")) path = QDir(out_dir).filePath(QStringLiteral("ない/一覧.xlsx"));
        // Dropping the table after the window is open makes reading during the export fail.
        if (failure == QLatin1String("read")) f.exec(QStringLiteral("DROP TABLE subjects"));

        // The editor, the selection and the changed flag stay as they were.
        auto* combo_class = w.findChild<QComboBox*>(QStringLiteral("combo_class"));
        QVERIFY(combo_class);
        // A class is picked and the changed flag is set just before exporting, so the checks below
        // show the failure left them as they were.
        user_pick(combo_class, 1);
        w.is_changed = true;
        const QString title = w.windowTitle();
        const QString editor = w.editor_text();

        f.dialogs.save_paths.push_back(path);
        click_export(w);
        QCOMPARE(f.dialogs.count(QStringLiteral("error")), 1);
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("エラー"));
        QCOMPARE(f.dialogs.last()->text, text);
        QCOMPARE(f.dialogs.count(QStringLiteral("information")), 0);
        QVERIFY(f.desktop.paths.isEmpty());
        // The folder exists but stays empty: no partial or temporary file is left after a failure.
        QVERIFY(files_in(out_dir).isEmpty());
        QCOMPARE(combo_class->currentIndex(), 1);
        QVERIFY(w.is_changed);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.editor_text(), editor);
    }
};

QTEST_MAIN(ExportCommand)
#include "test_export_window.moc"
