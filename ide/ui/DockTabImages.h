#pragma once
// The pictures on the tabs of a tab host's page control, drawn at run time: image 0 the file tree, image 1
// the function view, image 9 the directory window (their places in the main window's sort image list).
#include <QPixmap>

// The image index a page shows for its window's Tag: 0 for Tag 3, 1 for Tag 1, 9 for any other.
int DockTabImageIndex(int tag);
// The 16 x 16 picture of an image index; a null pixmap for an index that has no picture here.
QPixmap DockTabImage(int index);
