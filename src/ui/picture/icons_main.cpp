// Writes the program's icons into a hicolor theme tree, for installing:
//   skarnhold_icons <output folder> <application id>
// gives <output folder>/hicolor/<N>x<N>/apps/<id>.png for every offered size and
// <output folder>/hicolor/scalable/apps/<id>.svg.
#include "ProgramPicture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdio>

// QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
// leaves no half-written icon; the folder is made first.
static bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The format is named outright rather than taken from the file suffix.
static bool writePng(const QString& path, int side) {
    QDir().mkpath(QFileInfo(path).path());
    return renderProgramPicture(side).save(path, "PNG");
}

// Exits with 2 on wrong arguments and with 1 at the first file that cannot be written; files
// written before that stay in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skarnhold_icons <output folder> <application id>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QString id = QString::fromLocal8Bit(argv[2]);
    for (int side : programPictureSizes()) {
        const QString path = root + QStringLiteral("%1x%1/apps/%2.png").arg(side).arg(id);
        if (!writePng(path, side)) {
            std::fprintf(stderr, "skarnhold_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString svg = root + QStringLiteral("scalable/apps/%1.svg").arg(id);
    // The scalable icon is drawn on a 256-unit view box.
    if (!write(svg, programPictureSvg(256))) {
        std::fprintf(stderr, "skarnhold_icons: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    return 0;
}
