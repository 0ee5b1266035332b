#pragma once
// The template library's data side: the rows the list shows for a subject choice and a search
// word, and the registration of a new template. Plain functions over the data file, no widgets.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace templates {

enum class RowKind { Template, Notice };

// One row of the template list. A template row keeps the template's text as stored apart from
// the text it shows (which may carry the subject's name in front); a notice row stores nothing.
struct ListRow {
    RowKind kind = RowKind::Notice;
    QString stored;
    QString shown;

    bool operator==(const ListRow&) const = default;
};

// Shown when neither a subject nor a search word is given.
extern const QString kNoticeChooseOrSearch;
// Shown when a query finds no template.
extern const QString kNoticeNoMatch;

// The rows for a subject choice (its id, or none) and a search word (already trimmed):
// - subject and word: that subject's templates whose text is LIKE %word%;
// - word alone: every subject's matching templates, each shown as "【subject】 text";
// - subject alone: all of that subject's templates;
// - neither: the single notice row kNoticeChooseOrSearch, without touching the file.
// Rows come in the order the database returns them; no match gives the single notice row
// kNoticeNoMatch. The word goes in as a bound parameter, so "%" and "_" in it act as LIKE
// wildcards and nothing of it reaches the SQL text. Throws store::DbError.
std::vector<ListRow> query_templates(const QString& dbPath, std::optional<std::int64_t> subjectId,
                                     const QString& word);

// Stores a new template for the subject and commits. Throws store::DbError.
void insert_template(const QString& dbPath, std::int64_t subjectId, const QString& text);

}  // namespace templates
