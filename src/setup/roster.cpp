/*
 * Adds class and pupil rows with one parameterised INSERT per call through store::write_one, and
 * returns its result as the new row's id.
 */
#include "setup/roster.h"

#include "store/db.h"

namespace setup {

std::int64_t insert_class(const QString& db_path, const QString& name, const QString& teacher_name) {
    return store::write_one(db_path, "INSERT INTO classes (name, teacher_name) VALUES (?, ?)", name, teacher_name);
}

std::int64_t insert_student(const QString& db_path, std::int64_t class_id, const QString& name) {
    return store::write_one(db_path, "INSERT INTO students (class_id, name) VALUES (?, ?)", class_id, name);
}

}  // namespace setup
