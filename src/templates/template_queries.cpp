/*
 * Builds the template list's rows from the data file for one subject choice and search word, and
 * stores new templates. query_templates picks one of three SELECTs according to which inputs are
 * present, inside a read operation that is never committed, so it ends in a rollback. Every result
 * becomes a Template row, with a notice row when nothing matched. insert_template is a single
 * write_one call.
 */
#include "templates/template_queries.h"

#include "store/db.h"

namespace templates {

const QString kNoticeChooseOrSearch = QStringLiteral("※カテゴリーを選択するか検索を行ってください。");
const QString kNoticeNoMatch = QStringLiteral("一致する例文がありません。");

namespace {

ListRow template_row(QString stored, QString shown) {
    return {RowKind::Template, std::move(stored), std::move(shown)};
}

}  // namespace

std::vector<ListRow> query_templates(const QString& dbPath, std::optional<std::int64_t> subjectId,
                                     const QString& word) {
    std::vector<ListRow> rows;
    // Returns before the file is opened, so this case never touches the data file.
    if (!subjectId && word.isEmpty()) {
        rows.push_back({RowKind::Notice, QString(), kNoticeChooseOrSearch});
        return rows;
    }

    // For example, the word "足し" gives "%足し%", matching any template that contains it anywhere.
    const QString pattern = QStringLiteral("%") + word + QStringLiteral("%");
    store::Operation op(dbPath, store::Operation::Mode::Read);
    if (subjectId && !word.isEmpty()) {
        store::Statement st = op.prepare(
            "SELECT template_text FROM templates WHERE subject_id = ? AND template_text LIKE ?");
        st.bind(1, *subjectId).bind(2, pattern);
        while (st.step()) {
            QString text = st.text(0);
            rows.push_back(template_row(text, text));
        }
    } else if (!subjectId) {
        store::Statement st = op.prepare(
            "SELECT templates.template_text, subjects.name FROM templates JOIN subjects ON "
            "templates.subject_id = subjects.id WHERE template_text LIKE ?");
        st.bind(1, pattern);
        while (st.step()) {
            QString text = st.text(0);
            // For example, subject "国語" and text T show as "【国語】 T", while the stored text stays T
            // for insertion.
            QString shown = QStringLiteral("【") + st.text(1) + QStringLiteral("】 ") + text;
            rows.push_back(template_row(std::move(text), std::move(shown)));
        }
    } else {
        store::Statement st = op.prepare("SELECT template_text FROM templates WHERE subject_id = ?");
        st.bind(1, *subjectId);
        while (st.step()) {
            QString text = st.text(0);
            rows.push_back(template_row(text, text));
        }
    }

    // Reached by all three queries alike, so an empty result always gives exactly one notice row.
    if (rows.empty()) rows.push_back({RowKind::Notice, QString(), kNoticeNoMatch});
    return rows;
}

void insert_template(const QString& dbPath, std::int64_t subjectId, const QString& text) {
    store::write_one(dbPath, "INSERT INTO templates (subject_id, template_text) VALUES (?, ?)", subjectId, text);
}

}  // namespace templates
