#include "export/workbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <xlsxwriter.h>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define HAVE_SSE2 1
#endif

#include "store/db.h"

namespace workbook {

namespace {

// The font family as the workbook names it.
constexpr const char* kFontFamily = "BIZ UDPゴシック";

constexpr lxw_color_t kColorTitle = 0x1F497D;
constexpr lxw_color_t kColorHeaderText = 0xFFFFFF;
constexpr lxw_color_t kColorHeaderFill = 0x1F497D;
constexpr lxw_color_t kColorZebraFill = 0xF2F5F8;
constexpr lxw_color_t kColorBorder = 0xD9D9D9;

// The title row is merged over a fixed 16 columns: the name column and the 15 subjects.
constexpr lxw_col_t kTitleLastColumn = 15;

constexpr double kTitleRowHeight = 35;
constexpr double kHeaderRowHeight = 25;
constexpr double kPupilRowHeight = 80;

// The file stores column widths in character units; these pixel widths are stored as exactly
// 15 and 32 (the character-width call would add its own padding to the stored value).
constexpr std::uint16_t kNameColumnPixels = 105;     // width 15
constexpr std::uint16_t kSubjectColumnPixels = 224;  // width 32

constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kHeaderRow = 2;
constexpr lxw_row_t kFirstPupilRow = 3;

// Frees a workbook that is not going to be saved (saving frees it itself).
struct WorkbookDeleter {
    void operator()(lxw_workbook* wb) const {
        // Freeing alone would leave open the temporary files into which constant-memory sheets
        // write their rows: two descriptors per sheet on every failed export.
        lxw_worksheet* ws = nullptr;
        LXW_FOREACH_WORKSHEET(ws, wb) {
            if (ws->optimize_tmpfile) {
                std::fclose(ws->optimize_tmpfile);
                ws->optimize_tmpfile = nullptr;
                ws->file = nullptr;
            }
        }
        lxw_workbook_free(wb);
    }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR) throw WorkbookError(std::string(what) + ": " + lxw_strerror(error));
}

// The cell styles of one export, each made once and shared by every cell that uses it.
struct Formats {
    lxw_format* title = nullptr;
    lxw_format* header = nullptr;
    lxw_format* name[2] = {nullptr, nullptr};    // [plain, zebra]
    lxw_format* remark[2] = {nullptr, nullptr};  // [plain, zebra]
};

lxw_format* new_format(lxw_workbook* wb, double size, bool bold, lxw_color_t color) {
    lxw_format* f = workbook_add_format(wb);
    if (!f) throw WorkbookError("making a cell style: out of memory");
    format_set_font_name(f, kFontFamily);
    format_set_font_size(f, size);
    if (bold) format_set_bold(f);
    if (color != LXW_COLOR_UNSET) format_set_font_color(f, color);
    return f;
}

void set_fill(lxw_format* f, lxw_color_t color) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_fg_color(f, color);
    format_set_bg_color(f, color);
}

void set_border(lxw_format* f) {
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, kColorBorder);
}

Formats make_formats(lxw_workbook* wb) {
    Formats fm;
    fm.title = new_format(wb, 14, true, kColorTitle);
    format_set_align(fm.title, LXW_ALIGN_VERTICAL_CENTER);

    fm.header = new_format(wb, 11, true, kColorHeaderText);
    set_fill(fm.header, kColorHeaderFill);
    format_set_align(fm.header, LXW_ALIGN_CENTER);
    format_set_align(fm.header, LXW_ALIGN_VERTICAL_CENTER);

    for (int zebra = 0; zebra < 2; ++zebra) {
        lxw_format* name = new_format(wb, 10, false, LXW_COLOR_UNSET);
        set_border(name);
        format_set_align(name, LXW_ALIGN_CENTER);
        format_set_align(name, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* remark = new_format(wb, 10, false, LXW_COLOR_UNSET);
        set_border(remark);
        format_set_align(remark, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(remark);
        if (zebra) {
            set_fill(name, kColorZebraFill);
            set_fill(remark, kColorZebraFill);
        }
        fm.name[zebra] = name;
        fm.remark[zebra] = remark;
    }
    return fm;
}

// The texts are handled as UTF-8, the form in which the data file stores them and the writer
// takes them: a whole school's remarks then go from the file to the workbook without being
// converted or copied (most need no escaping).

// The code point of the character at byte `i` when the format can only carry it in its
// "_xHHHH_" form (control characters other than tab and line feed, U+FFFE, U+FFFF), else -1;
// `width` receives its length in bytes.
int escaped_code(const uchar* p, qsizetype n, qsizetype i, int* width = nullptr) {
    const uchar b = p[i];
    if (width) *width = 1;
    if (b < 0x20) return b == '\t' || b == '\n' ? -1 : b;
    if (b == 0xEF && i + 2 < n && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) {
        if (width) *width = 3;
        return 0xFFFE + (p[i + 2] - 0xBE);
    }
    return -1;
}

bool is_hex(uchar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An underscore at `i` that a reader would take for the start of an "_xHHHH_" form: it is
// followed by x, four hex digits and an underscore, or by a character that is itself written
// in that form (whose text begins with an underscore).
bool underscore_starts_form(const uchar* p, qsizetype n, qsizetype i) {
    if (p[i] != '_' || i + 6 >= n) return false;
    if (p[i + 1] != 'x' && p[i + 1] != 'X') return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!is_hex(p[k])) return false;
    return p[i + 6] == '_' || escaped_code(p, n, i + 6) >= 0;
}

// Whether escaping changes the text from byte `i` on.
bool escape_starts(const uchar* p, qsizetype n, qsizetype i) {
    return escaped_code(p, n, i) >= 0 || underscore_starts_form(p, n, i);
}

// The position of the first byte that escaping changes, or n. Only a byte below 0x20, 0xEF
// (the first byte of U+FFFE and U+FFFF) or an underscore can begin such a change; a whole
// school's remarks are searched for them, so where the processor allows, 16 bytes are looked at
// in one step.
qsizetype first_to_escape(const uchar* p, qsizetype n) {
    qsizetype i = 0;
#ifdef HAVE_SSE2
    const __m128i sign = _mm_set1_epi8(char(0x80));
    const __m128i below_space = _mm_set1_epi8(char(0x20 - 0x80));  // unsigned b < 0x20, as signed
    const __m128i ef = _mm_set1_epi8(char(0xEF));
    const __m128i underscore = _mm_set1_epi8('_');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i candidates =
            _mm_or_si128(_mm_cmplt_epi8(_mm_xor_si128(v, sign), below_space),
                         _mm_or_si128(_mm_cmpeq_epi8(v, ef), _mm_cmpeq_epi8(v, underscore)));
        for (unsigned mask = unsigned(_mm_movemask_epi8(candidates)); mask != 0; mask &= mask - 1) {
            const qsizetype at = i + std::countr_zero(mask);
            if (escape_starts(p, n, at)) return at;
        }
    }
#endif
    for (; i < n; ++i) {
        const uchar b = p[i];
        if ((b < 0x20 || b == 0xEF || b == '_') && escape_starts(p, n, i)) return i;
    }
    return n;
}

// `utf8` (valid UTF-8) with the escapes applied, from byte `from` on (the first one to change).
QByteArray escaped(const QByteArray& utf8, qsizetype from) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* p = reinterpret_cast<const uchar*>(utf8.constData());
    const qsizetype n = utf8.size();
    QByteArray out;
    out.reserve(n + 32);
    out.append(utf8.constData(), from);
    for (qsizetype i = from; i < n;) {
        int width = 1;
        int code = escaped_code(p, n, i, &width);
        if (code < 0 && underscore_starts_form(p, n, i)) code = '_';
        if (code < 0) {
            out.append(char(p[i++]));
            continue;
        }
        out.append("_x", 2);
        for (int shift = 12; shift >= 0; shift -= 4) out.append(kDigits[(code >> shift) & 0xF]);
        out.append('_');
        i += width;
    }
    return out;
}

// The length of valid UTF-8 text in UTF-16 code units (as a spreadsheet counts a cell's text).
qsizetype utf16_length(const QByteArray& utf8) {
    qsizetype units = 0;
    for (const char c : utf8) {
        const uchar b = uchar(c);
        if ((b & 0xC0) != 0x80) ++units;  // each character's first byte
        if (b >= 0xF0) ++units;           // four bytes: a surrogate pair
    }
    return units;
}

// Writes valid UTF-8 text into a cell; empty text gives a blank cell with its format.
lxw_error write_utf8(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QByteArray& utf8,
                     lxw_format* format) {
    if (utf8.isEmpty()) return worksheet_write_blank(ws, row, col, format);
    const qsizetype from = first_to_escape(reinterpret_cast<const uchar*>(utf8.constData()), utf8.size());
    if (from == utf8.size()) return worksheet_write_string(ws, row, col, utf8.constData(), format);
    return worksheet_write_string(ws, row, col, escaped(utf8, from).constData(), format);
}

void write_text(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format,
                const char* what) {
    check(write_utf8(ws, row, col, text.toUtf8(), format), what);
}

QString cut_units(const QString& text, qsizetype max_units) {
    if (text.size() <= max_units) return text;
    qsizetype n = max_units;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;  // never split a pair
    return text.left(n);
}

bool forbidden_in_title(char16_t c) {
    switch (c) {
    case u':': case u'\\': case u'/': case u'?': case u'*': case u'[': case u']':
        return true;
    default:
        return c < 0x20 || c == 0xFFFE || c == 0xFFFF;
    }
}

QString mend_title(const QString& name, int sheet_number) {
    QString title = name;
    for (QChar& c : title)
        if (forbidden_in_title(c.unicode())) c = u'_';
    title = cut_units(title, kMaxSheetTitleLength);
    if (title.startsWith(u'\'')) title[0] = u'_';
    if (title.endsWith(u'\'')) title[title.size() - 1] = u'_';
    if (title.isEmpty()) title = QStringLiteral("Sheet%1").arg(sheet_number);
    return title;
}

// A temporary file beside the target, removed when it goes out of scope unless it has been
// moved over the target.
class ScratchFile {
public:
    explicit ScratchFile(const QString& target) : target_(target) {
        // Named after the target (its start, so that a long name stays within the limit of a
        // file name), so that a file left by a crash shows what it was.
        const QFileInfo info(target);
        QTemporaryFile file(info.absolutePath() + u'/' + cut_units(info.fileName(), 60) +
                            QStringLiteral(".XXXXXX.tmp"));
        file.setAutoRemove(false);
        if (!file.open())
            throw WorkbookError("creating a temporary file beside " + target.toStdString() + ": " +
                                file.errorString().toStdString());
        path_ = file.fileName();
        file.close();
    }
    ~ScratchFile() {
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const QString& path() const { return path_; }

    // Moves the finished file over the target in one rename, which replaces a file there.
    void replace_target() {
        // The temporary file is private to its owner; the workbook gets the permissions of the
        // file it replaces, or those of an ordinary new document.
        const QFile::Permissions permissions =
            QFileInfo::exists(target_)
                ? QFile::permissions(target_)
                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                      QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(path_, permissions);
        std::error_code error;
        std::filesystem::rename(QFileInfo(path_).filesystemFilePath(),
                                QFileInfo(target_).filesystemFilePath(), error);
        if (error) throw WorkbookError("replacing " + target_.toStdString() + ": " + error.message());
        path_.clear();
    }

private:
    QString target_;
    QString path_;
};

}  // namespace

RemarkTooLong::RemarkTooLong(const QString& class_name_, const QString& student_name_,
                             const QString& subject_name_)
    : std::runtime_error("remark too long for a cell: " + class_name_.toStdString() + " " +
                         student_name_.toStdString() + " " + subject_name_.toStdString()),
      class_name(class_name_),
      student_name(student_name_),
      subject_name(subject_name_) {}

QStringList sheet_titles(const QStringList& class_names) {
    QStringList titles;
    QSet<QString> used;  // case-folded
    for (qsizetype i = 0; i < class_names.size(); ++i) {
        const QString base = mend_title(class_names[i], int(i) + 1);
        QString title = base;
        for (int k = 2; used.contains(title.toCaseFolded()); ++k) {
            const QString suffix = QStringLiteral(" (%1)").arg(k);
            title = cut_units(base, kMaxSheetTitleLength - suffix.size()) + suffix;
        }
        used.insert(title.toCaseFolded());
        titles << title;
    }
    return titles;
}

Source read_source(const QString& db_path) {
    Source source;
    store::Operation op(db_path, store::Operation::Mode::Read);
    {
        store::Statement st = op.prepare("SELECT id, name, teacher_name FROM classes");
        while (st.step()) source.classes.push_back({st.int64(0), st.text(1), st.text(2)});
    }
    {
        store::Statement st = op.prepare("SELECT id, class_id, name FROM students");
        while (st.step()) source.students.push_back({st.int64(0), st.int64(1), st.text(2)});
    }
    {
        store::Statement st = op.prepare("SELECT id, name FROM subjects");
        while (st.step()) source.subjects.push_back({st.int64(0), st.text(1)});
    }
    {
        store::Statement st =
            op.prepare("SELECT student_id, subject_id, evaluation_text FROM evaluation_results");
        while (st.step()) source.remarks.insert({st.int64(0), st.int64(1)}, st.utf8(2));
    }
    op.commit();
    return source;
}

Written write_file(const Source& source, const QString& file_path, const Options& options) {
    QElapsedTimer timer;
    timer.start();
    Written written;

    const QByteArray file_name = QFile::encodeName(file_path);
    lxw_workbook_options workbook_options{};
    workbook_options.constant_memory = options.constant_memory ? LXW_TRUE : LXW_FALSE;
    WorkbookPtr wb(workbook_new_opt(file_name.constData(), &workbook_options));
    if (!wb) throw WorkbookError("starting the workbook: out of memory");
    const Formats fm = make_formats(wb.get());

    // The pupils of each class, in table order; pupils of no known class are never looked up.
    QHash<std::int64_t, std::vector<const store::StudentRow*>> pupils_by_class;
    for (const store::StudentRow& s : source.students) pupils_by_class[s.class_id].push_back(&s);

    std::vector<const store::ClassRow*> sheet_classes;
    QStringList names;
    for (const store::ClassRow& c : source.classes) {
        if (!pupils_by_class.contains(c.id)) continue;
        sheet_classes.push_back(&c);
        names << c.name;
    }
    const QStringList titles = sheet_titles(names);

    const lxw_col_t subject_count = lxw_col_t(source.subjects.size());
    for (size_t i = 0; i < sheet_classes.size(); ++i) {
        const store::ClassRow& cls = *sheet_classes[i];
        const QByteArray title = titles[qsizetype(i)].toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), title.constData());
        if (!ws) throw WorkbookError("adding the sheet " + title.toStdString());

        check(worksheet_set_row(ws, kTitleRow, kTitleRowHeight, nullptr), "title row");
        check(worksheet_merge_range(ws, kTitleRow, 0, kTitleRow, kTitleLastColumn, "", nullptr), "title merge");
        write_text(ws, kTitleRow, 0,
                   QStringLiteral("通知表所見一覧表 [%1 (担任: %2 先生)]").arg(cls.name, cls.teacher_name),
                   fm.title, "title");

        check(worksheet_set_row(ws, kHeaderRow, kHeaderRowHeight, nullptr), "header row");
        write_text(ws, kHeaderRow, 0, QStringLiteral("児童名"), fm.header, "header");
        for (lxw_col_t j = 0; j < subject_count; ++j)
            write_text(ws, kHeaderRow, 1 + j, source.subjects[j].name, fm.header, "header");

        const std::vector<const store::StudentRow*>& pupils = pupils_by_class[cls.id];
        for (size_t k = 0; k < pupils.size(); ++k) {
            const store::StudentRow& pupil = *pupils[k];
            const lxw_row_t row = kFirstPupilRow + lxw_row_t(k);
            const int zebra = k % 2;
            check(worksheet_set_row(ws, row, kPupilRowHeight, nullptr), "pupil row");
            write_text(ws, row, 0, pupil.name, fm.name[zebra], "pupil name");
            for (lxw_col_t j = 0; j < subject_count; ++j) {
                const store::SubjectRow& subject = source.subjects[j];
                const auto found = source.remarks.constFind({pupil.id, subject.id});
                const lxw_col_t col = 1 + j;
                if (found == source.remarks.cend() || found->isEmpty()) {
                    check(worksheet_write_blank(ws, row, col, fm.remark[zebra]), "remark");
                    continue;
                }
                // Text that is not valid UTF-8 (written into the file by other means) goes in
                // with its broken bytes replaced, so that the workbook stays readable.
                const QByteArray utf8 =
                    found->isValidUtf8() ? *found : QString::fromUtf8(*found).toUtf8();
                if (utf8.size() > kMaxCellLength && utf16_length(utf8) > kMaxCellLength)
                    throw RemarkTooLong(cls.name, pupil.name, subject.name);
                const lxw_error error = write_utf8(ws, row, col, utf8, fm.remark[zebra]);
                // The writer also refuses a text whose written form (with its "_xHHHH_" forms)
                // passes its own count: that remark cannot go into the workbook either.
                if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                    throw RemarkTooLong(cls.name, pupil.name, subject.name);
                check(error, "remark");
            }
        }
        ++written.sheets;
        written.pupil_rows += int(pupils.size());

        check(worksheet_set_column_pixels(ws, 0, 0, kNameColumnPixels, nullptr), "column width");
        if (subject_count > 0)
            check(worksheet_set_column_pixels(ws, 1, subject_count, kSubjectColumnPixels, nullptr),
                  "column width");
    }
    if (sheet_classes.empty()) {
        // A workbook holds at least one sheet: the initial one stays, empty.
        if (!workbook_add_worksheet(wb.get(), nullptr)) throw WorkbookError("adding the initial sheet");
        written.sheets = 1;
    }
    written.filling_seconds = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    check(workbook_close(wb.release()), "saving the workbook");
    written.closing_seconds = double(timer.nsecsElapsed()) / 1e9;
    return written;
}

Written export_workbook(const QString& db_path, const QString& target_path, const Options& options) {
    QElapsedTimer timer;
    timer.start();
    const Source source = read_source(db_path);
    const double reading_seconds = double(timer.nsecsElapsed()) / 1e9;
    ScratchFile scratch(target_path);
    Written written = write_file(source, scratch.path(), options);
    written.reading_seconds = reading_seconds;
    scratch.replace_target();
    return written;
}

}  // namespace workbook
