#pragma once
// The program's own pictures, drawn at run time so that no image file has to ship: the splash picture, the
// About box's emblem, the About Author picture and the parser panel's six button images.
#include <QImage>
#include <QPixmap>

// Transparent colour of the splash window: the picture's parts in this colour let the background through.
QColor SplashTransparentColor();
// The splash picture, 404 x 95, drawn into an image: with its text, which needs the fonts set up, it may be drawn on
// a thread other than the main one.
QImage SplashImage();
// The splash picture as an earlier start with the same fonts drew and kept it; null when there is none.
QPixmap KeptSplashPicture();
// The splash picture drawn, kept for the next start.
QPixmap KeepSplashPicture(const QImage& image);
// The splash picture kept by an earlier start, else drawn (and kept).
QPixmap CachedSplashPicture();
QPixmap EmblemPicture(int size); // the program's emblem (also the window icon)
// The emblem as drawn by an earlier start of the same program, else drawn (and kept for the next start).
QPixmap CachedEmblemPicture(int size);
QPixmap AuthorPicture(); // 64 x 64
// Images 0 to 2: Pause, Reparse, Clear under the mouse; 3 to 5 the same in their normal look.
QPixmap ParserButtonImage(int index, bool greyed);
