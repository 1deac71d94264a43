#include "MdiArea.h"

#include <algorithm>

TMdiArea::TMdiArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName("MdiArea");
}

QList<QMdiSubWindow*> TMdiArea::ChildrenFirstToLast() const {
    return subWindowList(QMdiArea::CreationOrder);
}

QList<QMdiSubWindow*> TMdiArea::ChildrenLastToFirst() const {
    QList<QMdiSubWindow*> list = subWindowList(QMdiArea::CreationOrder);
    std::reverse(list.begin(), list.end());
    return list;
}
