#pragma once
// The program's own pictures, drawn at run time so that no image file has to ship: the splash picture, the
// About box's emblem and the About Author picture.
#include <functional>

#include <QPixmap>

// Transparent colour of the splash window: the picture's parts in this colour let the background through.
QColor SplashTransparentColor();
QPixmap SplashPicture(); // 404 x 95
// The splash picture as drawn by an earlier start with the same fonts, else drawn (and kept for the next start) after
// beforeDrawing.
QPixmap CachedSplashPicture(const std::function<void()>& beforeDrawing = {});
QPixmap EmblemPicture(int size); // the program's emblem (also the window icon)
// The emblem as drawn by an earlier start of the same program, else drawn (and kept for the next start).
QPixmap CachedEmblemPicture(int size);
QPixmap AuthorPicture(); // 64 x 64
