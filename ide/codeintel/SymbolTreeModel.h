#pragma once
// The symbol tree as the panel's view reads it: each row is a node of the tree itself, with no item object per
// symbol, so that a file of tens of thousands of symbols fills the view at once and the view lays out and paints
// only the rows it shows. The tree changes only between BeginRebuild and EndRebuild (one reset of the model).
#include <unordered_map>
#include <vector>

#include <QAbstractItemModel>

#include "SymbolTree.h"

class TSymbolTreeModel : public QAbstractItemModel {
public:
    explicit TSymbolTreeModel(TSymbolTree& tree, QObject* parent = nullptr);

    void BeginRebuild();
    void EndRebuild();

    static TSymbolNode* NodeOf(const QModelIndex& index);
    // The row of a node of the tree; invalid for null or the root.
    QModelIndex IndexOf(const TSymbolNode* node) const;
    // The row at a path of rows from the top. Where the last step is past its level's end, the level's last row,
    // or the parent when the level has none; none where an earlier step is past its level's end.
    QModelIndex IndexAtPath(const std::vector<int>& rows) const;
    static std::vector<int> PathOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TSymbolNode& NodeAt(const QModelIndex& index) const;
    int RowOf(const TSymbolNode* node) const;

    TSymbolTree& tree;
    // The rows of the nodes that have children, the only ones a child's parent() asks for: a linear search among
    // thousands of top-level siblings at every call would make the view's walks quadratic.
    std::unordered_map<const TSymbolNode*, int> parentRows;
};
