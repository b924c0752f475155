#include "Wine_Layout.h"

#include <QDir>
#include <QFileInfo>

bool Wine_Runs_32_Bit(const QString& wineProgram) {
    const QString root =
        QFileInfo(QFileInfo(wineProgram).canonicalFilePath()).dir().absoluteFilePath(QStringLiteral(".."));
    bool has64 = false;
    bool hasI386Unix = false;
    // Upstream builds keep their parts under lib/wine or lib64/wine; Debian under the multiarch folders.
    for (const QString& libs :
         {QStringLiteral("/lib/wine"), QStringLiteral("/lib64/wine"), QStringLiteral("/lib32/wine"),
          QStringLiteral("/lib/i386-linux-gnu/wine"), QStringLiteral("/lib/x86_64-linux-gnu/wine")}) {
        const QDir dir(root + libs);
        // Debian's 64-bit Wine ships an i386-windows folder too, holding only zlib1.dll.
        if (dir.exists(QStringLiteral("i386-windows/ntdll.dll")))
            return true;
        hasI386Unix = hasI386Unix || dir.exists(QStringLiteral("i386-unix"));
        has64 = has64 || dir.exists(QStringLiteral("x86_64-windows"));
    }
    const bool debianLoader32 = QFileInfo(root + QStringLiteral("/lib/wine/wine")).isFile();
    return (debianLoader32 && hasI386Unix) || !has64;
}
