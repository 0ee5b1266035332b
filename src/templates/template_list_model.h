#pragma once
// The rows of the template list. Each row keeps its kind and, for a template row, the
// template's text as stored, apart from the text it shows: insertion reads the stored text
// and never has to take the shown text apart.

#include <QAbstractListModel>
#include <vector>

#include "templates/template_queries.h"

class TemplateListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // templates::RowKind as int
        StoredTextRole,               // the template's text as stored ("" for a notice row)
    };

    explicit TemplateListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces all rows at once (one reset, however many rows).
    void set_rows(std::vector<templates::ListRow> rows);
    void clear();

    const std::vector<templates::ListRow>& rows() const { return rows_; }
    const templates::ListRow* row_at(int row) const;

private:
    std::vector<templates::ListRow> rows_;
};
