// The export command: asks where to save, writes the workbook of all remarks there and opens it.

#include <cstdio>

#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "export/workbook.h"

void KarvelV7_5::export_to_excel() {
    const QString path = dialogs().save_file_name(
        this, QStringLiteral("Excel保存"), QStringLiteral("特別支援学級_全所見及び総合所見一覧.xlsx"),
        QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral(".xlsx"));
    if (path.isEmpty()) return;

    // The workbook goes outside the data file, where failures are common (the target open in
    // another program, a full disk): the teacher is told instead of waiting for a file.
    try {
        workbook::export_workbook(db_path(), path);
    } catch (const workbook::RemarkTooLong& e) {
        dialogs().error(this, QStringLiteral("エラー"),
                        QStringLiteral("所見が長すぎるため、Excelに出力できませんでした。\n%1 %2「%3」")
                            .arg(e.class_name, e.student_name, e.subject_name));
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_to_excel: %s\n", e.what());
        dialogs().error(this, QStringLiteral("エラー"),
                        QStringLiteral("Excelファイルを保存できませんでした。\n"
                                       "ファイルが他のアプリで開かれていないか確認してください。"));
        return;
    }

    dialogs().information(this, QStringLiteral("完了"),
                          QStringLiteral("総合所見を含むExcelを出力しました。\nファイルを自動で開きます。"));
    try {
        desktop().open_path(path);  // the workbook is saved; not opening it changes nothing
    } catch (...) {
    }
}
