/*
 * Joins a Windows folder and a relative path with exactly one backslash.
 */
#include "WindowsPath.h"

QString gameFilePath(const QString& folder, const QString& relativePath) {
    if (folder.endsWith(QLatin1Char('\\')))
        return folder + relativePath;
    return folder + QLatin1Char('\\') + relativePath;
}
