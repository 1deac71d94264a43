#pragma once
// The caption strip over a tool window's client area: what the window is dragged by, docked or floating.
class QBoxLayout;
class QLabel;
class QString;
class QWidget;

// Adds the strip (object name "label_Caption") as the layout's next item.
QLabel* AddCaptionStrip(QWidget* window, QBoxLayout* layout, const QString& caption);
