#pragma once
// Reading and writing one remark row of the data file: the remark of one pupil for one subject.

#include <QString>
#include <cstdint>
#include <optional>

namespace remarks {

// The saved remark of the pupil for the subject; nullopt when none is saved. Throws store::DbError.
std::optional<QString> load(const QString& db_path, std::int64_t student_id, std::int64_t subject_id);

// Stores `text` as the remark of the pupil for the subject, replacing an earlier one, and commits.
// Throws store::DbError (nothing is written then).
void save(const QString& db_path, std::int64_t student_id, std::int64_t subject_id, const QString& text);

}  // namespace remarks
