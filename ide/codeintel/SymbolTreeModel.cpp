/*
 * Serves the symbol tree to Qt views by storing each node's address in its model index, so no
 * second structure has to be kept in step. Views descend with rowCount and index, and climb with
 * parent, which finds a node's row through RowOf. Because a rebuild may free nodes, it must be
 * bracketed by BeginRebuild and EndRebuild, and indexes taken before it must not be used after.
 */
#include "SymbolTreeModel.h"

#include <QIcon>

#include "SymbolImages.h"

namespace {

// Each icon is made on first use and then shared. The image indexes the array directly, so it must
// lie in 0 to 22; data() checks this.
QIcon SymbolIcon(int image) {
    static QIcon icons[SymbolImageCount];
    if (icons[image].isNull())
        icons[image] = QIcon(SymbolImage(image));
    return icons[image];
}

void NoteParentRows(const TSymbolNode& node, std::unordered_map<const TSymbolNode*, int>& rows) {
    for (size_t i = 0; i < node.Children.size(); ++i) {
        const TSymbolNode& child = *node.Children[i];
        if (child.Children.empty())
            continue;
        rows[&child] = static_cast<int>(i);
        NoteParentRows(child, rows);
    }
}

} // namespace

TSymbolTreeModel::TSymbolTreeModel(TSymbolTree& tree, QObject* parent) : QAbstractItemModel(parent), tree(tree) {}

// The map is keyed by node addresses, which the coming rebuild may free, so it is emptied here.
void TSymbolTreeModel::BeginRebuild() {
    beginResetModel();
    parentRows.clear();
}

void TSymbolTreeModel::EndRebuild() {
    // Filled before the reset ends, as views may ask for parents as soon as they are told of it.
    NoteParentRows(tree.Root, parentRows);
    endResetModel();
}

TSymbolNode* TSymbolTreeModel::NodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TSymbolNode*>(index.internalPointer()) : nullptr;
}

const TSymbolNode& TSymbolTreeModel::NodeAt(const QModelIndex& index) const {
    return index.isValid() ? *static_cast<const TSymbolNode*>(index.internalPointer()) : tree.Root;
}

// Leaves are not in the map and fall back to a search among their siblings. The node must have a
// parent, so the root may not be passed.
int TSymbolTreeModel::RowOf(const TSymbolNode* node) const {
    if (auto it = parentRows.find(node); it != parentRows.end())
        return it->second;
    return static_cast<int>(node->Parent->IndexOf(node));
}

QModelIndex TSymbolTreeModel::IndexOf(const TSymbolNode* node) const {
    if (!node || !node->Parent)
        return QModelIndex();
    return createIndex(RowOf(node), 0, const_cast<TSymbolNode*>(node));
}

// With 4 top rows and 3 children under row 2, the path 2, 5 gives child row 2, while 9, 0 gives an
// invalid index. An empty path is invalid too.
QModelIndex TSymbolTreeModel::IndexAtPath(const std::vector<int>& rows) const {
    QModelIndex at;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int count = rowCount(at);
        if (rows[i] < count)
            at = index(rows[i], 0, at);
        else if (i + 1 == rows.size())
            return count > 0 ? index(count - 1, 0, at) : at;
        else
            return QModelIndex();
    }
    return at;
}

// Rows come out topmost first, as IndexAtPath reads them; unlike an index, such a path holds no
// node address.
std::vector<int> TSymbolTreeModel::PathOf(const QModelIndex& index) {
    std::vector<int> rows;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        rows.insert(rows.begin(), at.row());
    return rows;
}

QModelIndex TSymbolTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TSymbolNode& node = NodeAt(parent);
    if (row < 0 || column != 0 || static_cast<size_t>(row) >= node.Children.size())
        return QModelIndex();
    return createIndex(row, 0, node.Children[static_cast<size_t>(row)].get());
}

QModelIndex TSymbolTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return QModelIndex();
    const TSymbolNode* up = NodeAt(child).Parent;
    // The root is not a row of its own, so top-level nodes report an invalid parent.
    if (!up || up == &tree.Root)
        return QModelIndex();
    return IndexOf(up);
}

int TSymbolTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(NodeAt(parent).Children.size());
}

int TSymbolTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TSymbolTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TSymbolTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const TSymbolNode& node = NodeAt(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(node.Text);
    if (role == Qt::DecorationRole && node.ImageIndex >= 0 && node.ImageIndex < SymbolImageCount)
        return SymbolIcon(node.ImageIndex);
    return QVariant();
}

Qt::ItemFlags TSymbolTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A leaf says so: the view then neither asks for its children nor keeps it among the expanded rows.
    const Qt::ItemFlags leaf = NodeAt(index).Children.empty() ? Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | leaf;
}
