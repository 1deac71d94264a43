#pragma once
// Colour values of the stored data (0x00BBGGRR, system colours 0x80000000 + n, clNone) as Qt colours.
#include "SynEditTypes.h"

#include <QColor>

// The Qt colour of a stored colour; clNone (and anything unknown) gives fallback.
QColor TColorToQColor(TColor color, const QColor& fallback = QColor());
// The stored value of a plain Qt colour.
TColor QColorToTColor(const QColor& color);
