#include "setup/settings.h"

#include "store/db.h"

namespace setup {

void store_folder_path(const QString& db_path, const QString& path) {
    store::Operation op(db_path, store::Operation::Mode::Write);
    store::Statement st =
        op.prepare("INSERT OR REPLACE INTO config (key, value) VALUES ('folder_path', ?)");
    st.bind(1, path);
    st.run();
    op.commit();
}

void delete_config_api_key(const QString& db_path) {
    store::Operation op(db_path, store::Operation::Mode::Write);
    op.exec("DELETE FROM config WHERE key = 'api_key'");
    op.commit();
}

}  // namespace setup
