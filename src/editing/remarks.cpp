/*
 * Reads and writes the remark of one pupil for one subject in the data file, each call opening its
 * own store operation; loading gives nullopt when no row matches.
 */
#include "editing/remarks.h"

#include "store/db.h"

namespace remarks {

std::optional<QString> load(const QString& db_path, std::int64_t student_id, std::int64_t subject_id) {
    store::Operation op(db_path, store::Operation::Mode::Read);
    std::optional<QString> text;
    {
        store::Statement st = op.prepare(
            "SELECT evaluation_text FROM evaluation_results WHERE student_id = ? AND subject_id = ?");
        st.bind(1, student_id).bind(2, subject_id);
        // Only the first matching row is read; when none matches, `text` stays nullopt.
        if (st.step()) text = st.text(0);
    }
    op.commit();
    return text;
}

void save(const QString& db_path, std::int64_t student_id, std::int64_t subject_id, const QString& text) {
    store::write_one(db_path,
                     "INSERT OR REPLACE INTO evaluation_results (student_id, subject_id, evaluation_text) "
                     "VALUES (?, ?, ?)",
                     student_id, subject_id, text);
}

}  // namespace remarks
