// Export of a whole school's remarks: builds a data file of 50 classes of 40 pupils with 15
// subjects, every remark a different 300-character text (30,000 remarks), and prints how long
// the export takes and how much memory it needs, phase by phase, for both ways of writing the
// sheets, and what the writer alone needs for the same cells; then the same workbook written
// by openpyxl for comparison.
//
//   bench_export [--classes N] [--pupils N] [--chars N] [--runs N] [--text sentences|prose]
//                [--keep FOLDER] [--no-openpyxl]
//
// With --keep, the data files and the workbooks are left in FOLDER for inspection.
//
// Each measured export runs in a fresh child process of this program so that its peak memory is
// its own.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include <xlsxwriter.h>
#include <zlib.h>
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define HAVE_RUSAGE 1
#endif

#include "export/workbook.h"
#include "store/catalogue.h"
#include "store/db.h"

namespace {

// Peak resident memory of this process in KiB: VmHWM where /proc offers it (Linux), else the
// resource usage's maximum (KiB on Linux and the BSDs, bytes on macOS).
// 0 where neither is available.
long peak_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
#ifdef HAVE_RUSAGE
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return usage.ru_maxrss / 1024;
#else
    return usage.ru_maxrss;
#endif
#else
    return 0;
#endif
}

// Processor time of this process (user and system); 0 where it cannot be read.
double cpu_seconds() {
#ifdef HAVE_RUSAGE
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

// Two kinds of remark text, both 300 characters and all different, which differ in how well
// they compress, and compression is most of the writing time:
// - "sentences": set sentences of the kind the template library holds, strung together in
//   random order (remarks assembled from templates); they compress about 25 to 1.
// - "prose": words drawn from a vocabulary of a few thousand made-up words of kanji and kana,
//   common words more often than rare ones, with the punctuation of Japanese prose (remarks
//   written freely); they compress about 2.6 to 1, like real Japanese text.
const char* const kSentences[] = {
    "絵カードや写真の手がかりを用いることで、指示されたひらがなを正しく選ぶことができました。",
    "短い文章の音読において、指で文字を追いながら一行ずつ丁寧に読み進めることができました。",
    "おはじきやブロックなどの具体物を操作することで、繰り上がりのある足し算の仕組みを視覚的に理解しました。",
    "文章題において、重要箇所にマーカーを引く支援により、数量の関係を正しく読み取れました。",
    "友達と協力して活動に取り組む姿が見られ、自分の気持ちを言葉で伝えようとする場面が増えました。",
    "見通しをもって行動できるよう、予定表を確認しながら準備を進めることができました。",
    "身の回りの整理整頓に進んで取り組み、係の仕事を最後まで責任をもってやり遂げました。",
    "音楽に合わせて体を動かすことを楽しみ、リズム打ちに意欲的に挑戦しました。",
    "はさみやのりを使って形を組み合わせ、自分らしい作品を完成させることができました。",
    "簡単な調理に取り組み、手順表を見ながら安全に道具を扱うことができました。",
    "ボール運動では順番を守り、ルールを理解して友達と一緒に楽しく活動しました。",
    "英語の歌やあいさつに親しみ、身近な単語を進んで口にするようになりました。",
    "相手の立場に立って考えることの大切さに気付き、学級のきまりを守って生活しようとしていました。",
    "地域の方へのインタビューを通して調べたことをまとめ、発表することができました。",
    "困ったときに教師に援助を求める方法を身に付け、安心して学習に向かえる時間が長くなりました。",
    "季節の変化に関心をもち、観察したことを絵や言葉で記録しました。",
};

class RemarkMaker {
public:
    explicit RemarkMaker(bool prose) : prose_(prose), rng_(20240401) {
        std::uniform_int_distribution<int> kanji(0x4E00, 0x4E00 + 2500);
        std::uniform_int_distribution<int> kana(0x3041, 0x3093);
        std::uniform_int_distribution<int> length(1, 3);
        for (int w = 0; w < 4000; ++w) {
            QString word;
            for (int i = length(rng_); i > 0; --i) word += QChar(char16_t(kanji(rng_)));
            for (int i = length(rng_) - 1; i > 0; --i) word += QChar(char16_t(kana(rng_)));
            words_ << word;
        }
    }
    QString make(int chars, int serial) {
        std::uniform_real_distribution<double> u(0, 1);
        QString text = QStringLiteral("（%1）").arg(serial);  // keeps every text distinct
        int since_comma = 0;
        while (text.size() < chars) {
            if (!prose_) {
                text += QString::fromUtf8(kSentences[int(u(rng_) * std::size(kSentences))]);
                continue;
            }
            const double x = u(rng_);  // the cube favours the first, common words
            text += words_[int(x * x * x * words_.size())];
            if (++since_comma > 4 + int(u(rng_) * 6)) {
                text += u(rng_) < 0.6 ? u'、' : u'。';
                since_comma = 0;
            }
        }
        text.truncate(chars - 1);
        text += u'。';
        return text;
    }

private:
    bool prose_;
    std::mt19937 rng_;
    QStringList words_;
};

void make_school(const QString& db, int classes, int pupils_per_class, int chars, bool prose) {
    store::init_db(db);
    store::Operation op(db, store::Operation::Mode::Write);
    op.exec("DELETE FROM students");
    op.exec("DELETE FROM classes");
    std::vector<std::int64_t> subjects;
    {
        store::Statement st = op.prepare("SELECT id FROM subjects");
        while (st.step()) subjects.push_back(st.int64(0));
    }
    RemarkMaker maker(prose);
    store::Statement add_class = op.prepare("INSERT INTO classes (name, teacher_name) VALUES (?, ?)");
    store::Statement add_pupil = op.prepare("INSERT INTO students (class_id, name) VALUES (?, ?)");
    store::Statement add_remark = op.prepare(
        "INSERT OR REPLACE INTO evaluation_results (student_id, subject_id, evaluation_text) VALUES (?, ?, ?)");
    int serial = 0;
    for (int c = 1; c <= classes; ++c) {
        add_class.bind(1, QStringLiteral("支援%1組").arg(c)).bind(2, QStringLiteral("担任%1").arg(c));
        add_class.run();
        add_class.reset();
        const std::int64_t class_id = op.last_insert_rowid();
        for (int p = 1; p <= pupils_per_class; ++p) {
            add_pupil.bind(1, class_id).bind(2, QStringLiteral("児童 %1-%2").arg(c).arg(p));
            add_pupil.run();
            add_pupil.reset();
            const std::int64_t pupil_id = op.last_insert_rowid();
            for (std::int64_t subject : subjects) {
                add_remark.bind(1, pupil_id).bind(2, subject).bind(3, maker.make(chars, ++serial));
                add_remark.run();
                add_remark.reset();
            }
        }
    }
    op.commit();
}

// Child: one export, printing "read fill close total cpu peak_kib start_kib".
int run_once(const QString& db, const QString& out, bool constant_memory) {
    const long start = peak_kib();
    const double cpu = cpu_seconds();
    QElapsedTimer total;
    total.start();
    const workbook::Written w = workbook::export_workbook(db, out, {constant_memory});
    std::printf("%.4f %.4f %.4f %.4f %.4f %ld %ld\n", w.reading_seconds, w.filling_seconds, w.closing_seconds,
                double(total.nsecsElapsed()) / 1e9, cpu_seconds() - cpu, peak_kib(), start);
    return 0;
}

// Child: the writer's own share, printing "fill close". The data file is read first (not timed);
// then the same cells go from memory straight to libxlsxwriter (constant memory, the remark
// style only, no checks or escapes of ours) and the workbook is closed. No export of the
// program's can take less than this.
int run_writer_alone(const QString& db, const QString& out) {
    const workbook::Source source = workbook::read_source(db);
    QHash<std::int64_t, std::vector<const store::StudentRow*>> pupils_by_class;
    for (const store::StudentRow& s : source.students) pupils_by_class[s.class_id].push_back(&s);

    QElapsedTimer timer;
    timer.start();
    const QByteArray path = QFile::encodeName(out);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    lxw_format* format = workbook_add_format(wb);
    format_set_font_name(format, "BIZ UDPゴシック");
    format_set_border(format, LXW_BORDER_THIN);
    format_set_text_wrap(format);
    int sheet = 0;
    for (const store::ClassRow& c : source.classes) {
        const auto pupils = pupils_by_class.constFind(c.id);
        if (pupils == pupils_by_class.cend()) continue;
        lxw_worksheet* ws = workbook_add_worksheet(wb, QByteArray::number(++sheet).constData());
        lxw_row_t row = 3;
        for (const store::StudentRow* pupil : *pupils) {
            worksheet_set_row(ws, row, 80, nullptr);
            worksheet_write_string(ws, row, 0, pupil->name.toUtf8().constData(), format);
            for (size_t j = 0; j < source.subjects.size(); ++j) {
                const auto found = source.remarks.constFind({pupil->id, source.subjects[j].id});
                if (found != source.remarks.cend())
                    worksheet_write_string(ws, row, lxw_col_t(1 + j), found->constData(), format);
            }
            ++row;
        }
    }
    const double fill = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    workbook_close(wb);
    std::printf("%.4f %.4f\n", fill, double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

struct Run {
    double read = 0, fill = 0, close = 0, total = 0, cpu = 0;
    long peak = 0, start = 0;
};

Run child(const QString& db, const QString& out, bool constant_memory) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--run"), db, out, constant_memory ? QStringLiteral("1") : QStringLiteral("0")});
    p.waitForFinished(-1);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    Run r;
    if (f.size() == 7)
        r = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toLong(),
             f[6].toLong()};
    else std::fprintf(stderr, "child failed: %s\n", p.readAllStandardError().constData());
    return r;
}

// The writer alone, median of `runs` fresh processes.
void report_writer_alone(const QString& db, const QString& out, int runs) {
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer-alone"), db, out});
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() == 2) r.emplace_back(f[0].toDouble(), f[1].toDouble());
    }
    if (r.empty()) return;
    std::sort(r.begin(), r.end(), [](auto& a, auto& b) { return a.first + a.second < b.first + b.second; });
    const auto& m = r[r.size() / 2];
    std::printf("the writer alone (same cells from memory, no checks of ours; constant memory):\n  total %.3f s: "
                "fill %.3f, close %.3f\n",
                m.first + m.second, m.first, m.second);
}

// Deflate time (zlib's default level, as the writer uses) for the workbook's uncompressed parts.
void deflate_cost(const QString& xlsx) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx});
    unzip.waitForFinished(-1);
    const QByteArray raw = unzip.readAllStandardOutput();
    if (raw.isEmpty()) return;
    std::vector<Bytef> out(compressBound(uLong(raw.size())));
    uLongf size = uLongf(out.size());
    QElapsedTimer t;
    t.start();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()),
              Z_DEFAULT_COMPRESSION);
    std::printf("  parts: %.1f MB uncompressed, %.1f MB deflated, zlib alone %.3f s; file %.1f MB\n",
                raw.size() / 1e6, size / 1e6, double(t.nsecsElapsed()) / 1e9, QFileInfo(xlsx).size() / 1e6);
}

Run report(const char* label, std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.total < b.total; });
    const Run& m = runs[runs.size() / 2];
    std::printf("%s\n  total %.3f s (best %.3f, CPU %.3f s): read %.3f, fill %.3f, close %.3f; peak memory "
                "%.1f MB (%.1f MB before the export)\n",
                label, m.total, runs.front().total, m.cpu, m.read, m.fill, m.close, m.peak / 1024.0,
                m.start / 1024.0);
    return m;
}

void run_python(const QString& db, const QString& out, double ours) {
    const QString script =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("bench_export_openpyxl.py"));
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    if (!QFileInfo::exists(script)) return;
    QProcess p;
    p.start(python, {script, db, out});
    p.waitForFinished(-1);
    const QByteArray o = p.readAllStandardOutput().trimmed();
    if (p.exitCode() == 0 && !o.isEmpty()) {
        const QList<QByteArray> f = o.split(' ');
        const double theirs = f.value(0).toDouble();
        std::printf("openpyxl, same layout from the same data file:\n  total %.3f s; peak memory %.1f MB; "
                    "the export (constant memory) is %.1f times as fast\n",
                    theirs, f.value(1).toLong() / 1024.0, ours > 0 ? theirs / ours : 0.0);
    } else {
        std::printf("openpyxl: not run (%s)\n", p.readAllStandardError().trimmed().constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--run"))
        return run_once(args[2], args[3], args[4] == QLatin1String("1"));
    if (args.size() == 4 && args[1] == QLatin1String("--writer-alone")) return run_writer_alone(args[2], args[3]);

    int classes = 50, pupils = 40, chars = 300, runs = 5;
    bool python = true;
    QStringList kinds = {QStringLiteral("sentences"), QStringLiteral("prose")};
    QString keep;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--classes")) classes = next.toInt(), ++i;
        else if (a == QLatin1String("--pupils")) pupils = next.toInt(), ++i;
        else if (a == QLatin1String("--chars")) chars = next.toInt(), ++i;
        else if (a == QLatin1String("--runs")) runs = std::max(1, next.toInt()), ++i;
        else if (a == QLatin1String("--text")) kinds = QStringList{next}, ++i;
        else if (a == QLatin1String("--keep")) keep = next, ++i;
        else if (a == QLatin1String("--no-openpyxl")) python = false;
        else {
            std::fprintf(stderr,
                         "usage: bench_export [--classes N] [--pupils N] [--chars N] [--runs N] "
                         "[--text sentences|prose] [--keep FOLDER] [--no-openpyxl]\n");
            return 2;
        }
    }

    QTemporaryDir temporary;
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    for (const QString& kind : kinds) {
        const QString db = dir.filePath(kind + QStringLiteral(".db"));
        QFile::remove(db);
        make_school(db, classes, pupils, chars, kind == QLatin1String("prose"));
        {
            const workbook::Source s = workbook::read_source(db);
            QSet<QByteArray> distinct;
            for (const QByteArray& r : s.remarks) distinct.insert(r);
            std::printf("\n== %s: %d classes x %d pupils x %zu subjects, %lld remarks (%lld distinct) of %d "
                        "characters; data file %.1f MB\n",
                        qPrintable(kind), classes, pupils, s.subjects.size(), qlonglong(s.remarks.size()),
                        qlonglong(distinct.size()), chars, QFileInfo(db).size() / 1e6);
        }
        std::printf("median of %d runs, each in a fresh process (read = data file into memory, fill = cells "
                    "handed to the writer, close = parts assembled and compressed):\n",
                    runs);
        double ours = 0;
        for (const bool constant_memory : {true, false}) {
            const QString out = dir.filePath(kind + (constant_memory ? QStringLiteral("_constant_memory.xlsx")
                                                                     : QStringLiteral("_in_memory.xlsx")));
            std::vector<Run> r;
            for (int i = 0; i < runs; ++i) r.push_back(child(db, out, constant_memory));
            const Run m = report(constant_memory ? "constant memory (rows to disk as written, strings inline):"
                                                 : "in memory (rows kept until saving, shared string table):",
                                 r);
            if (constant_memory) ours = m.total;
            deflate_cost(out);
        }
        report_writer_alone(db, dir.filePath(kind + QStringLiteral("_writer_alone.xlsx")), runs);
        if (python) run_python(db, dir.filePath(kind + QStringLiteral("_openpyxl.xlsx")), ours);
    }
    return 0;
}
