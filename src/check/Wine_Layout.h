#pragma once

#include <QString>

// Whether the Wine installed as `wineProgram` (a host path; a link is followed) can run a 32-bit Windows
// program, judged by the files such a program needs: the 32-bit ntdll.dll of an i386-windows folder, or
// Debian's 32-bit loader with its i386-unix part. A Wine with a 64-bit part and neither cannot; a layout
// with no part this knows is taken to run it, so the check warns only of what it sees.
bool Wine_Runs_32_Bit(const QString& wineProgram);
