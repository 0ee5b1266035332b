#pragma once
// The settings that the setup tab writes into the data file's `config` table.

#include <QString>

namespace setup {

// Stores the reference folder's path as the one "folder_path" row. Throws store::DbError.
void store_folder_path(const QString& db_path, const QString& path);

// Removes an old "api_key" row, when there is one, once the key lives in the credential
// store. Throws store::DbError.
void delete_config_api_key(const QString& db_path);

}  // namespace setup
