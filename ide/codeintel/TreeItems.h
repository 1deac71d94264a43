#pragma once
// A tree widget that shows a tree of nodes (the Functions view): each item carries its node, and
// the items follow the nodes by position, reused where they stand, so that a refresh neither flickers nor
// rebuilds the widget.
#include <vector>

#include <QTreeWidget>

constexpr int TreeNodeRole = Qt::UserRole + 1;

template <class TNode> TNode* NodeOfItem(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<TNode*>(item->data(0, TreeNodeRole).value<quintptr>()) : nullptr;
}

// Brings the items under parentItem (the top level when null) into line with parent's children; fill(item, node)
// shows one node, after which its children follow.
template <class TNode, class TFill>
void SyncTreeItems(QTreeWidget* tree, QTreeWidgetItem* parentItem, TNode& parent, const TFill& fill) {
    auto count = [&] { return parentItem ? parentItem->childCount() : tree->topLevelItemCount(); };
    auto at = [&](int i) { return parentItem ? parentItem->child(i) : tree->topLevelItem(i); };
    const int wanted = static_cast<int>(parent.Children.size());
    for (int i = 0; i < wanted; ++i) {
        TNode& node = *parent.Children[static_cast<size_t>(i)];
        QTreeWidgetItem* item = i < count() ? at(i) : nullptr;
        if (!item)
            item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
        const QString text = QString::fromStdString(node.Text);
        if (item->text(0) != text)
            item->setText(0, text);
        item->setData(0, TreeNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
        SyncTreeItems(tree, item, node, fill);
        fill(*item, node);
    }
    while (count() > wanted)
        delete at(count() - 1);
}

// The item of a node, found by the node's place among its parents' children; null when there is none.
template <class TNode> QTreeWidgetItem* ItemOfNode(QTreeWidget* tree, const TNode* node) {
    std::vector<int> path;
    for (const TNode* n = node; n && n->Parent; n = n->Parent) {
        const auto& kids = n->Parent->Children;
        int index = 0;
        while (index < static_cast<int>(kids.size()) && kids[static_cast<size_t>(index)].get() != n)
            ++index;
        path.push_back(index);
    }
    QTreeWidgetItem* item = nullptr;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        item = item ? item->child(*it) : tree->topLevelItem(*it);
        if (!item)
            return nullptr;
    }
    return item;
}
