#pragma once
// How the message window and the Message Properties dialog's sample draw a message line in its style.
#include <QFont>
#include <QPalette>
#include <QRect>

#include "MessageFormModel.h"

class QPainter;

// The font of a style; a stored font name this machine lacks ("MS Sans Serif" and the like) falls back to the
// interface font.
QFont StyleFont(const TMessageStyle& style);
// Draws a message line in the styles, as the Build page (buildPage) or a find page shows it.
void DrawMessageLine(QPainter& painter, const TMessageStyles& styles, bool buildPage, const TMessageLine& line,
                     const QRect& rect, bool selected, int scrollPos, const QPalette& palette);
