#include "setup/roster.h"

#include "store/db.h"

namespace setup {

std::int64_t insert_class(const QString& db_path, const QString& name, const QString& teacher_name) {
    store::Operation op(db_path, store::Operation::Mode::Write);
    store::Statement st = op.prepare("INSERT INTO classes (name, teacher_name) VALUES (?, ?)");
    st.bind(1, name).bind(2, teacher_name);
    st.run();
    const std::int64_t id = op.last_insert_rowid();
    op.commit();
    return id;
}

std::int64_t insert_student(const QString& db_path, std::int64_t class_id, const QString& name) {
    store::Operation op(db_path, store::Operation::Mode::Write);
    store::Statement st = op.prepare("INSERT INTO students (class_id, name) VALUES (?, ?)");
    st.bind(1, class_id).bind(2, name);
    st.run();
    const std::int64_t id = op.last_insert_rowid();
    op.commit();
    return id;
}

}  // namespace setup
