#pragma once
// The editors' area: the MDI children in creation order. "From the last MDI child to the first" in the
// commands means reverse creation order, and every command takes it from here.
#include <QList>
#include <QMdiArea>

class TMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TMdiArea(QWidget* parent = nullptr);
    QList<QMdiSubWindow*> ChildrenFirstToLast() const;
    QList<QMdiSubWindow*> ChildrenLastToFirst() const;
};
