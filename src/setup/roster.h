#pragma once
// Registering classes and pupils: one insert each, names as given (the caller trims them).

#include <QString>
#include <cstdint>

namespace setup {

// Adds a class row and returns its id. Throws store::DbError.
std::int64_t insert_class(const QString& db_path, const QString& name, const QString& teacher_name);

// Adds a pupil row to the class `class_id` and returns its id. Throws store::DbError.
std::int64_t insert_student(const QString& db_path, std::int64_t class_id, const QString& name);

}  // namespace setup
