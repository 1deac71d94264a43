/*
 * Builds a floating tool window as a column of caption grip over client area, and turns a close
 * into a request to whoever set OnCloseRequest.
 */
#include "DockableForm.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "DockGrip.h"

TDockableForm::TDockableForm(const QString& name, const QString& caption, int tag, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), tag(tag) {
    setObjectName(name);
    setWindowTitle(caption);
    resize(220, 320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    grip = new TDockGrip(this);
    grip->SetCaption(caption);
    column->addWidget(grip);
    client = new QWidget(this);
    client->setObjectName("Client");
    // A plain child widget does not paint its background by itself; without this the white set
    // below would not show.
    client->setAutoFillBackground(true);
    QPalette cp = client->palette();
    cp.setColor(QPalette::Window, Qt::white);
    client->setPalette(cp);
    column->addWidget(client, 1);
}

void TDockableForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself, so the callback alone decides,
    // or the window just hides when none is set.
    event->ignore();
    if (OnCloseRequest)
        OnCloseRequest();
    else
        hide();
}
