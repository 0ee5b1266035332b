#pragma once
// Schema, first-run seed and the catalogue lists of the data file.

#include <QString>
#include <cstdint>
#include <vector>

class CredentialStore;

namespace store {

struct ClassRow {
    std::int64_t id = 0;
    QString name;
    QString teacher_name;
};

struct SubjectRow {
    std::int64_t id = 0;
    QString name;
};

struct StudentRow {
    std::int64_t id = 0;
    std::int64_t class_id = 0;
    QString name;
};

// Creates the missing tables and, on a file without classes, pupils, subjects and templates,
// writes the sample roster, the subject list and a few templates. Throws DbError.
void init_db(const QString& path);

// Reads the catalogue and the settings in one operation, replacing each target right after
// its statement: classes, subjects, pupils, folder path, API key. A key found in an old
// `config` row is moved into the credential store; when the store cannot take it, the row
// stays and its value serves for this run. Throws DbError; targets already replaced stay so.
void load_meta_data(const QString& path, CredentialStore& credentials,
                    std::vector<ClassRow>& classes, std::vector<SubjectRow>& subjects,
                    std::vector<StudentRow>& all_students, QString& folder_path,
                    QString& api_key);

}  // namespace store
