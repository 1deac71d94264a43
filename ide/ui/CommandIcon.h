#pragma once
// Tool-bar pictures of our own, drawn at run time: a small coloured tile with a glyph.
#include <QColor>
#include <QIcon>
#include <QString>

QIcon MakeGlyphIcon(const QString& glyph, const QColor& color);
