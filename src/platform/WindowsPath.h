#pragma once

#include <QString>

// A file of a folder given as a Windows path: `relativePath` ("eraser\launcher.cfg") under `folder`, with one
// backslash between them also at a drive root ("C:\" gives "C:\eraser\launcher.cfg").
QString gameFilePath(const QString& folder, const QString& relativePath);
