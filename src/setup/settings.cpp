/*
 * Writes or removes single rows of the config table, one statement each through store::write_one,
 * with the folder path bound as a parameter.
 */
#include "setup/settings.h"

#include "store/db.h"

namespace setup {

void store_folder_path(const QString& db_path, const QString& path) {
    store::write_one(db_path, "INSERT OR REPLACE INTO config (key, value) VALUES ('folder_path', ?)", path);
}

void delete_config_api_key(const QString& db_path) {
    store::write_one(db_path, "DELETE FROM config WHERE key = 'api_key'");
}

}  // namespace setup
