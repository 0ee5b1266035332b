/*
 * Implements the dialog seam with the toolkit's own modal message boxes and file choosers. Each
 * call blocks until the user answers, then turns the answer into a plain bool or path.
 */
#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

// Yes is both offered and the default button, so Enter answers true; any answer other than Yes
// gives false.
bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtDialogs::save_file_name(QWidget* parent, const QString& title, const QString& initialName,
                                  const QString& filter, const QString& defaultSuffix) {
    // A dialog object is built instead of calling the static getSaveFileName, because that call
    // takes no default suffix.
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = defaultSuffix;
    // One leading dot is stripped, so ".xlsx" becomes "xlsx" and a typed name "report" is saved as
    // "report.xlsx".
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(initialName);
    // Cancel or close gives an empty string. An accepted dialog with no selected file also gives
    // an empty string below.
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString QtDialogs::existing_directory(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent);
}
