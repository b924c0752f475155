#pragma once

#include <QIcon>
#include <QPixmap>

// The program's picture (ProgramPicture.h) for widgets: the window icon and the About box's.
QPixmap programPicture(int size);
QIcon programIcon();
