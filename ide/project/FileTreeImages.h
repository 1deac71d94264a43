#pragma once
// The file tree's image list, by the indexes of TFileTreeImage; the Add to project dialog shows the same.
#include <QIcon>

const QIcon& FileTreeImage(int index);
