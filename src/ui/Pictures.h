#pragma once

#include <QIcon>
#include <QPixmap>

// The program's picture, drawn rather than shipped as a file: the window icon and the About box's.
QPixmap programPicture(int size);
QIcon programIcon();
