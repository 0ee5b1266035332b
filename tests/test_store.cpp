// The data file: schema, first-run seed, catalogue loading, the API-key take-over, locking.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "store/catalogue.h"
#include "store/db.h"
#include "support/fakes.h"

using namespace store;

namespace {

// Gathers everything load_meta_data returns through its output parameters into one value.
struct Meta {
    std::vector<ClassRow> classes;
    std::vector<SubjectRow> subjects;
    std::vector<StudentRow> students;
    QString folder_path;
    QString api_key;
};

// Loading works on both the data file and the credential store, so tests can check the effect on
// each.
Meta load(const QString& db, CredentialStore& cs) {
    Meta m;
    load_meta_data(db, cs, m.classes, m.subjects, m.students, m.folder_path, m.api_key);
    return m;
}

// Runs one statement in a write operation and commits it, so later operations see the change.
void exec(const QString& db, const char* sql) {
    Operation op(db, Operation::Mode::Write);
    op.exec(sql);
    op.commit();
}

// Reads the first column of the first result row as an integer; used with aggregate queries, which
// always return one row.
qint64 count(const QString& db, const char* sql) {
    Operation op(db, Operation::Mode::Read);
    Statement st = op.prepare(sql);
    st.step();
    return st.int64(0);
}

// Collects the first column of every result row as text, in the order the query returns them.
QStringList column(const QString& db, const char* sql) {
    Operation op(db, Operation::Mode::Read);
    Statement st = op.prepare(sql);
    QStringList out;
    while (st.step()) out << st.text(0);
    return out;
}

// The seeded subject names in id order; there are 15 of them.
const QStringList kSubjects = {
    "国語", "算数", "社会", "理科", "生活", "音楽", "図画工作", "家庭", "体育", "外国語",
    "外国語活動", "道徳", "総合的な学習の時間", "特別活動（自立活動含む）", "【総合所見】生活・行動面"};

}  // namespace

class StoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString db_;

private slots:
    // A new random file name in the shared temporary directory for every test, so no test reuses
    // another's data file.
    void init() {
        QVERIFY(dir_.isValid());
        db_ = dir_.filePath(QStringLiteral("t%1.db").arg(QRandomGenerator::global()->generate()));
    }

    void fresh_file_has_schema_and_seed() {
        init_db(db_);
        // The tables with their exact declarations, in creation order.
        const QStringList sql = column(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' "
                                            "AND name <> 'sqlite_sequence' ORDER BY rowid");
        const QStringList expected = {
            "CREATE TABLE classes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, teacher_name TEXT)",
            "CREATE TABLE students (id INTEGER PRIMARY KEY AUTOINCREMENT, class_id INTEGER, name TEXT NOT NULL, "
            "FOREIGN KEY(class_id) REFERENCES classes(id))",
            "CREATE TABLE subjects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)",
            "CREATE TABLE templates (id INTEGER PRIMARY KEY AUTOINCREMENT, subject_id INTEGER, template_text TEXT, "
            "FOREIGN KEY(subject_id) REFERENCES subjects(id))",
            "CREATE TABLE evaluation_results (student_id INTEGER, subject_id INTEGER, evaluation_text TEXT, "
            "PRIMARY KEY(student_id, subject_id))",
            "CREATE TABLE config (key TEXT PRIMARY KEY, value TEXT)",
        };
        QCOMPARE(sql, expected);

        QCOMPARE(count(db_, "SELECT COUNT(*) FROM classes"), 2);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM students"), 4);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM subjects"), 15);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM templates"), 4);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM evaluation_results"), 0);
        // The config table starts empty: no folder path and no key.
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM config"), 0);

        QCOMPARE(column(db_, "SELECT id || ':' || name || ':' || teacher_name FROM classes ORDER BY id"),
                 QStringList({"1:支援1組:森野", "2:支援2組:川原"}));
        QCOMPARE(column(db_, "SELECT id || ':' || class_id || ':' || name FROM students ORDER BY id"),
                 QStringList({"1:1:水野 大輝", "2:1:松田 翔", "3:2:石田 陽斗", "4:2:中村 さくら"}));
        QCOMPARE(column(db_, "SELECT name FROM subjects ORDER BY id"), kSubjects);
        // With 15 rows, a largest id of 15 means the ids run 1 to 15 without gaps.
        QCOMPARE(count(db_, "SELECT MAX(id) FROM subjects"), 15);
        QCOMPARE(column(db_, "SELECT subject_id || ':' || template_text FROM templates ORDER BY id"),
                 QStringList({
                     "1:絵カードや写真の手がかりを用いることで、指示されたひらがなを正しく選ぶことができました。",
                     "1:短い文章の音読において、指で文字を追いながら一行ずつ丁寧に読み進めることができました。",
                     "2:おはじきやブロックなどの具体物を操作することで、繰り上がりのある足し算の仕組みを視覚的に理解しました。",
                     "2:文章題において、重要箇所にマーカーを引く支援により、数量の関係を正しく読み取れました。",
                 }));

        // Loading a fresh file gives an empty folder path and key and writes nothing to the store.
        MemoryCredentialStore cs;
        const Meta m = load(db_, cs);
        QCOMPARE(m.classes.size(), size_t(2));
        QCOMPARE(m.students.size(), size_t(4));
        QCOMPARE(m.subjects.size(), size_t(15));
        QCOMPARE(m.folder_path, QString());
        QCOMPARE(m.api_key, QString());
        QCOMPARE(cs.writes, 0);
    }

    void second_start_changes_nothing() {
        init_db(db_);
        // A result row added between starts, which the second start must keep.
        exec(db_, "INSERT INTO evaluation_results VALUES (1, 1, 'x')");
        const QString before = column(db_, "SELECT group_concat(name) FROM subjects").join(',');
        // The second start must neither seed again nor touch existing rows.
        init_db(db_);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM classes"), 2);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM students"), 4);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM subjects"), 15);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM templates"), 4);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM evaluation_results"), 1);
        QCOMPARE(column(db_, "SELECT group_concat(name) FROM subjects").join(','), before);
    }

    void catalogue_in_table_order() {
        init_db(db_);
        exec(db_, "INSERT INTO classes (name, teacher_name) VALUES ('あおぞら', '山田')");
        // Class id 3 is the class just inserted, since the seed used ids 1 and 2.
        exec(db_, "INSERT INTO students (class_id, name) VALUES (3, '新人')");
        exec(db_, "INSERT INTO config (key, value) VALUES ('folder_path', '/tmp/資料')");
        MemoryCredentialStore cs;
        const Meta m = load(db_, cs);
        // Loaded lists follow table order, so the inserted rows come last.
        QCOMPARE(m.classes.back().name, QString("あおぞら"));
        QCOMPARE(m.classes.back().id, 3);
        QCOMPARE(m.students.back().name, QString("新人"));
        QCOMPARE(m.subjects.front().name, QString("国語"));
        QCOMPARE(m.subjects.back().name, QString("【総合所見】生活・行動面"));
        QCOMPARE(m.folder_path, QString("/tmp/資料"));
    }

    // A key left in the data file by an older version moves into the credential store.
    void api_key_take_over_data() {
        QTest::addColumn<bool>("row");
        QTest::addColumn<QString>("stored");     // "" = store empty
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("expected_key");
        QTest::addColumn<bool>("row_after");
        QTest::addColumn<QString>("store_after");

        // Columns: row, stored, reachable, writable, expected key, row left afterwards, store
        // afterwards. In this row the old key moves: it is served, the row is deleted and the
        // store then holds it.
        QTest::newRow("row, empty store") << true << "" << true << true << "old-key" << false << "old-key";
        // A key already in the store wins over the row, and the row is still removed.
        QTest::newRow("row, store holds a key") << true << "new-key" << true << true << "new-key" << false << "new-key";
        QTest::newRow("store only") << false << "new-key" << true << true << "new-key" << false << "new-key";
        // If the store refuses the write, the old row serves as the key and stays in the data
        // file; the store stays empty.
        QTest::newRow("row, store not writable") << true << "" << true << false << "old-key" << true << "";
        QTest::newRow("row, store unreachable") << true << "" << false << true << "old-key" << true << "";
        QTest::newRow("nothing, store unreachable") << false << "" << false << true << "" << false << "";
    }
    void api_key_take_over() {
        QFETCH(bool, row);
        QFETCH(QString, stored);
        QFETCH(bool, reachable);
        QFETCH(bool, writable);
        QFETCH(QString, expected_key);
        QFETCH(bool, row_after);
        QFETCH(QString, store_after);

        init_db(db_);
        if (row) exec(db_, "INSERT INTO config (key, value) VALUES ('api_key', 'old-key')");
        MemoryCredentialStore cs;
        // An empty stored value means the store is left empty.
        if (!stored.isEmpty()) cs.key = stored;
        cs.reachable = reachable;
        cs.writable = writable;
        const Meta m = load(db_, cs);
        QCOMPARE(m.api_key, expected_key);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM config WHERE key = 'api_key'"), row_after ? 1 : 0);
        // For an unreachable store the expected content is always empty.
        QCOMPARE(cs.key.value_or(QString()), reachable ? store_after : QString());
    }

    // Rows left in the other tables: seeding would duplicate the subject list, so nothing is written.
    void no_seed_over_leftover_rows() {
        init_db(db_);
        // Students go before classes, since they reference them; subjects and templates stay.
        exec(db_, "DELETE FROM students");
        exec(db_, "DELETE FROM classes");
        // Classes are empty but subjects remain, so a seed would duplicate the subjects and
        // nothing is written.
        init_db(db_);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM classes"), 0);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM students"), 0);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM subjects"), 15);
        QCOMPARE(count(db_, "SELECT COUNT(*) FROM templates"), 4);
    }

    // Tables emptied by hand keep their id counters: the seed's pupils and templates must hang on
    // the ids that the new class and subject rows actually got.
    void seed_after_tables_emptied_by_hand() {
        init_db(db_);
        // All four seeded tables are emptied, the referencing tables first.
        for (const char* sql : {"DELETE FROM templates", "DELETE FROM subjects", "DELETE FROM students",
                                "DELETE FROM classes"})
            exec(db_, sql);
        init_db(db_);
        // AUTOINCREMENT never reuses ids, so the reseeded classes get 3 and 4.
        QCOMPARE(column(db_, "SELECT id FROM classes ORDER BY id"), QStringList({"3", "4"}));
        QCOMPARE(column(db_, "SELECT students.name || ':' || classes.name FROM students JOIN classes "
                             "ON students.class_id = classes.id ORDER BY students.id"),
                 QStringList({"水野 大輝:支援1組", "松田 翔:支援1組", "石田 陽斗:支援2組", "中村 さくら:支援2組"}));
        // The reseeded subjects start at 16, after the 15 first used.
        QCOMPARE(count(db_, "SELECT MIN(id) FROM subjects"), 16);
        // Each template points at the subject ids the new rows actually received.
        QCOMPARE(column(db_, "SELECT subjects.name FROM templates JOIN subjects ON templates.subject_id = "
                             "subjects.id ORDER BY templates.id"),
                 QStringList({"国語", "国語", "算数", "算数"}));
    }

    // Another process holding the write lock: the operation waits its 5 s, then fails.
    void locked_file_waits_then_fails() {
        init_db(db_);
        // Kept open for the rest of the test, this write operation holds the lock the other
        // operations wait for.
        Operation holder(db_, Operation::Mode::Write);
        QElapsedTimer t;
        t.start();
        bool failed = false;
        try {
            init_db(db_);
        } catch (const DbError& e) {
            failed = true;
            QVERIFY2(QString::fromUtf8(e.what()).contains("locked"), e.what());
        }
        QVERIFY(failed);
        // 4500 ms leaves slack for timer resolution below the 5 s wait.
        QVERIFY2(t.elapsed() >= 4500, qPrintable(QString::number(t.elapsed())));
        // A reader that starts with a read and would then write waits as well.
        MemoryCredentialStore cs;
        t.restart();
        // Loading reads first and then writes, so it also waits for the lock and throws.
        QVERIFY_THROWS_EXCEPTION(DbError, load(db_, cs));
        QVERIFY(t.elapsed() >= 4500);
    }

    void init_db_failures_throw() {
        QFile junk(db_);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a database file, so init_db must throw; a path under a
        // directory that does not exist must throw too.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(DbError, init_db(db_));
        QVERIFY_THROWS_EXCEPTION(DbError, init_db(dir_.filePath("no/such/dir/x.db")));
    }

    // The program itself ends before any window, with the library's message and a failure status.
    void program_exits_when_data_file_is_damaged() {
        QTemporaryDir work;
        // The damaged file carries the name the program opens in its working directory.
        QFile junk(work.filePath("karvel_data_v7.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QProcess p;
        p.setWorkingDirectory(work.path());
        // KARVEL_BINARY is set by the build to the program's path.
        p.start(QStringLiteral(KARVEL_BINARY), {});
        QVERIFY(p.waitForFinished(30000));
        // A normal exit with a non-zero code means the program ended by itself rather than
        // crashing.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        // Standard error must carry SQLite's "not a database" message.
        QVERIFY2(p.readAllStandardError().contains("not a database"), "library message on stderr");
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
