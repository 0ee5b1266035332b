/*
 * Creates the data file's tables, writes the sample roster, subjects and templates on a first run,
 * and reads the catalogue lists and settings back. init_db runs every CREATE statement, counts the
 * rows of four tables and seeds only when all are empty, then commits. insert_seed inserts classes
 * and subjects first and keeps their new rowids, so that pupils and templates can refer to them by
 * array index. load_meta_data reads classes, subjects, students and the folder setting, then takes
 * the API key from the credential store, falling back to a config row. Each call works in one
 * write transaction that Operation's destructor rolls back if anything throws before commit.
 */
#include "store/catalogue.h"

#include "store/credential_store.h"
#include "store/db.h"

namespace store {

namespace {

// Run in array order; IF NOT EXISTS makes each statement a no-op for a table already present, and
// it adds no column to an existing table. The composite key of evaluation_results keeps one text
// per student and subject.
const char* const kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS classes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "teacher_name TEXT)",
    "CREATE TABLE IF NOT EXISTS students (id INTEGER PRIMARY KEY AUTOINCREMENT, class_id INTEGER, "
    "name TEXT NOT NULL, FOREIGN KEY(class_id) REFERENCES classes(id))",
    "CREATE TABLE IF NOT EXISTS subjects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS templates (id INTEGER PRIMARY KEY AUTOINCREMENT, subject_id INTEGER, "
    "template_text TEXT, FOREIGN KEY(subject_id) REFERENCES subjects(id))",
    "CREATE TABLE IF NOT EXISTS evaluation_results (student_id INTEGER, subject_id INTEGER, "
    "evaluation_text TEXT, PRIMARY KEY(student_id, subject_id))",
    "CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT)",
};

// class_index is a position in kSeedClasses, not a database id; insert_seed maps it through the
// ids it collected.
struct SeedPupil {
    int class_index;
    const char* name;
};

// subject_index is a position in kSeedSubjects, mapped to a rowid by insert_seed.
struct SeedTemplate {
    int subject_index;
    const char* text;
};

// Each entry is {class name, teacher name}, bound in that order to the two columns.
const char* const kSeedClasses[][2] = {
    {"支援1組", "森野"},
    {"支援2組", "川原"},
};

// class_index values must stay below the number of kSeedClasses entries, because class_ids is
// indexed without a bounds check.
const SeedPupil kSeedPupils[] = {
    {0, "水野 大輝"},
    {0, "松田 翔"},
    {1, "石田 陽斗"},
    {1, "中村 さくら"},
};

const char* const kSeedSubjects[] = {
    "国語", "算数", "社会", "理科", "生活", "音楽", "図画工作", "家庭", "体育", "外国語",
    "外国語活動", "道徳", "総合的な学習の時間", "特別活動（自立活動含む）", "【総合所見】生活・行動面",
};

const SeedTemplate kSeedTemplates[] = {
    {0, "絵カードや写真の手がかりを用いることで、指示されたひらがなを正しく選ぶことができました。"},
    {0, "短い文章の音読において、指で文字を追いながら一行ずつ丁寧に読み進めることができました。"},
    {1, "おはじきやブロックなどの具体物を操作することで、繰り上がりのある足し算の仕組みを視覚的に理解しました。"},
    {1, "文章題において、重要箇所にマーカーを引く支援により、数量の関係を正しく読み取れました。"},
};

// Reads column 0 of the first row only, so it suits queries that always yield exactly one row,
// such as COUNT(*).
std::int64_t count_rows(Operation& op, const char* sql) {
    Statement st = op.prepare(sql);
    st.step();
    return st.int64(0);
}

// Runs inside the caller's transaction and commits nothing itself, so a failure part way leaves no
// partial seed once the Operation rolls back.
void insert_seed(Operation& op) {
    std::vector<std::int64_t> class_ids;
    {
        // Prepared once and reused: reset rewinds the statement and clears the previous row's
        // bindings before the new ones are bound.
        Statement st = op.prepare("INSERT INTO classes (name, teacher_name) VALUES (?, ?)");
        for (const auto& row : kSeedClasses) {
            st.reset();
            st.bind(1, QString::fromUtf8(row[0])).bind(2, QString::fromUtf8(row[1]));
            st.run();
            // Read right after run and before the next insert, this is the new class's
            // AUTOINCREMENT id; class_ids ends in kSeedClasses order, so index 1 holds the second
            // class's id.
            class_ids.push_back(op.last_insert_rowid());
        }
    }
    {
        Statement st = op.prepare("INSERT INTO students (class_id, name) VALUES (?, ?)");
        for (const auto& pupil : kSeedPupils) {
            st.reset();
            // For example, a pupil entry {1, ...} gets class_ids[1], the rowid of the second
            // seeded class.
            st.bind(1, class_ids[pupil.class_index]).bind(2, QString::fromUtf8(pupil.name));
            st.run();
        }
    }
    std::vector<std::int64_t> subject_ids;
    {
        Statement st = op.prepare("INSERT INTO subjects (name) VALUES (?)");
        for (const char* name : kSeedSubjects) {
            st.reset();
            st.bind(1, QString::fromUtf8(name));
            st.run();
            subject_ids.push_back(op.last_insert_rowid());
        }
    }
    // Declared in the function's scope, so this statement stays alive until insert_seed returns.
    Statement st = op.prepare("INSERT INTO templates (subject_id, template_text) VALUES (?, ?)");
    for (const auto& t : kSeedTemplates) {
        st.reset();
        st.bind(1, subject_ids[t.subject_index]).bind(2, QString::fromUtf8(t.text));
        st.run();
    }
}

}  // namespace

void init_db(const QString& path) {
    // Write mode begins with BEGIN IMMEDIATE, so creating, counting and seeding happen as one step
    // that no other process can interleave with.
    Operation op(path, Operation::Mode::Write);
    for (const char* sql : kCreateStatements) op.exec(sql);
    // Seed only a file whose roster, subjects and templates are all empty: seeding beside
    // leftover rows would duplicate the subject list.
    const bool empty = count_rows(op, "SELECT COUNT(*) FROM classes") == 0 &&
                       count_rows(op, "SELECT COUNT(*) FROM students") == 0 &&
                       count_rows(op, "SELECT COUNT(*) FROM subjects") == 0 &&
                       count_rows(op, "SELECT COUNT(*) FROM templates") == 0;
    if (empty) insert_seed(op);
    // DDL is transactional in SQLite, so if anything above threw, the rollback also removes tables
    // created in this call.
    op.commit();
}

void load_meta_data(const QString& path, CredentialStore& credentials,
                    std::vector<ClassRow>& classes, std::vector<SubjectRow>& subjects,
                    std::vector<StudentRow>& all_students, QString& folder_path,
                    QString& api_key) {
    // Write mode because the api_key row may be deleted below.
    Operation op(path, Operation::Mode::Write);
    {
        std::vector<ClassRow> rows;
        Statement st = op.prepare("SELECT id, name, teacher_name FROM classes");
        while (st.step()) rows.push_back({st.int64(0), st.text(1), st.text(2)});
        // Assigned only after every row is read, so a failing step leaves classes untouched;
        // earlier targets stay replaced.
        classes = std::move(rows);
    }
    {
        std::vector<SubjectRow> rows;
        Statement st = op.prepare("SELECT id, name FROM subjects");
        while (st.step()) rows.push_back({st.int64(0), st.text(1)});
        subjects = std::move(rows);
    }
    {
        std::vector<StudentRow> rows;
        Statement st = op.prepare("SELECT id, class_id, name FROM students");
        while (st.step()) rows.push_back({st.int64(0), st.int64(1), st.text(2)});
        all_students = std::move(rows);
    }
    {
        Statement st = op.prepare("SELECT value FROM config WHERE key = 'folder_path'");
        // A missing row gives an empty string, and a NULL value reads as "" through text.
        folder_path = st.step() ? st.text(0) : QString();
    }

    QString key;
    bool in_store = false;
    // The stored key takes precedence; in_store then also clears any leftover config row.
    if (auto stored = credentials.read()) {
        key = *stored;
        in_store = true;
    } else {
        Statement st = op.prepare("SELECT value FROM config WHERE key = 'api_key'");
        if (st.step()) {
            key = st.text(0);
            // An empty value is not written, so in_store stays false and the row is kept.
            if (!key.isEmpty()) in_store = credentials.write(key);
        }
    }
    // Deleted only once the key sits in the store; if the write failed, the row stays and the next
    // run tries again.
    if (in_store) op.exec("DELETE FROM config WHERE key = 'api_key'");
    op.commit();
    // Assigned after commit, so a failing commit leaves api_key unchanged.
    api_key = key;
}

}  // namespace store
