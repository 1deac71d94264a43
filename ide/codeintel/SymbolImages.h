#pragma once
// The pictures of symbols, drawn at run time: the 23 symbol images (12 x 12) that every symbol list draws from,
// the Functions view's images by view kind, the sort tool bar's images and the panel's close mark.
#include <QIcon>
#include <QPixmap>

QPixmap SymbolImage(int index);      // 0 to 22; an empty picture otherwise
QPixmap FuncViewImage(int kind);     // view kinds 0 to 18
QPixmap SortImage(int index);        // ImageList_Sort: 1 by type, 3 by line, 4 alphabetical, 10 properties
QPixmap CloseMarkImage();            // 10 x 10
QPixmap CheckMarkImage(bool ticked); // 12 x 12 state images of the type tree
