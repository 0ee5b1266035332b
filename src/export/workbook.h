#pragma once
// The remark workbook: every saved remark of every class that has pupils, one formatted sheet per
// class, read from the data file and written to a chosen path. No widget is involved here; the
// window's export handler asks for the path and shows the outcome.

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "store/catalogue.h"

namespace workbook {

// What one export reads from the data file, in table order.
struct Source {
    std::vector<store::ClassRow> classes;
    std::vector<store::StudentRow> students;
    std::vector<store::SubjectRow> subjects;
    // Every saved remark, keyed by (pupil id, subject id), as the file stores it (UTF-8).
    QHash<QPair<std::int64_t, std::int64_t>, QByteArray> remarks;
};

// A remark longer than a spreadsheet cell can hold. Nothing has been saved when this is thrown.
class RemarkTooLong : public std::runtime_error {
public:
    RemarkTooLong(const QString& class_name, const QString& student_name, const QString& subject_name);
    QString class_name;
    QString student_name;
    QString subject_name;
};

// The workbook could not be built or written; the message names the step and the reason.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text a cell holds, in UTF-16 code units.
inline constexpr int kMaxCellLength = 32767;
// The longest sheet title, in UTF-16 code units.
inline constexpr int kMaxSheetTitleLength = 31;

struct Options {
    // Rows go to disk as they are written instead of being kept until the end (strings are
    // then stored inline in the sheets rather than in one shared table). For a whole school
    // this is as fast and needs about 26 MB less (bench/bench_export.cpp).
    bool constant_memory = true;
};

// What was written, and how long each phase took (for measurements).
struct Written {
    int sheets = 0;
    int pupil_rows = 0;
    double reading_seconds = 0;  // the data file read into memory (export_workbook only)
    double filling_seconds = 0;  // sheets, rows and cells handed to the writer
    double closing_seconds = 0;  // the parts assembled and compressed into the file
};

// Reads classes, pupils, subjects and remarks, in that statement order, in one read operation.
// Throws store::DbError.
Source read_source(const QString& db_path);

// Writes the workbook for `source` straight to `file_path` (creating or truncating it).
// Throws RemarkTooLong or WorkbookError; the file may then be incomplete.
Written write_file(const Source& source, const QString& file_path, const Options& options = {});

// The whole export: reads the data file, writes the workbook to a temporary file beside
// `target_path` and, once it is complete, moves it over the target, replacing a file already
// there. On every failure the target is left as it was and the temporary file is gone.
// Throws store::DbError, RemarkTooLong or WorkbookError.
Written export_workbook(const QString& db_path, const QString& target_path, const Options& options = {});

// Sheet titles for classes in sheet order: the name itself where a sheet title can hold it;
// otherwise mended (characters a title may not hold replaced by "_", a leading or trailing
// apostrophe likewise, cut to 31 units, "Sheet{n}" for an empty name). A title equal to an
// earlier one, ignoring case, gets " (2)", " (3)", ... within the 31 units.
QStringList sheet_titles(const QStringList& class_names);

}  // namespace workbook
