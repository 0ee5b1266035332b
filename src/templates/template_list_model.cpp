/*
 * Holds the template list's rows in a vector that only set_rows replaces, with a full model reset,
 * and serves them to the view. It supplies the shown text for display and accessibility, and the
 * kind and stored text under its own roles. row_at is the bounds-checked lookup shared by data and
 * outside callers.
 */
#include "templates/template_list_model.h"

TemplateListModel::TemplateListModel(QObject* parent) : QAbstractListModel(parent) {}

int TemplateListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
    const templates::ListRow* row = index.isValid() ? row_at(index.row()) : nullptr;
    if (!row) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row->shown;
    case KindRole:
        return int(row->kind);
    case StoredTextRole:
        return row->stored;
    default:
        return {};
    }
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TemplateListModel::set_rows(std::vector<templates::ListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TemplateListModel::clear() { set_rows({}); }

const templates::ListRow* TemplateListModel::row_at(int row) const {
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return &rows_[size_t(row)];
}
