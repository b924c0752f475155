/*
 * Lists the maps a Map_Finder finds under the host folder, either as tab-separated lines or as one
 * indented JSON array. The search runs on the host path, while every path shown is built with
 * gameFilePath from the Windows folder. Problems with the folder or with single maps go to err and
 * leave the exit code at 0.
 */
#include "Maps_Command.h"

#include "Map_Finder.h"
#include "WindowsPath.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int Run_Maps_Command(const QString& winDir, const QString& hostDir, bool json, QTextStream& out,
                     QTextStream& err) {
    // The Windows form is needed for messages and the host form for the search, so an empty
    // Windows path fails even when the host folder exists.
    if (winDir.isEmpty() || !QFileInfo(hostDir).isDir()) {
        err << "skarnhold: the game folder " << winDir << " does not exist" << Qt::endl;
        return 1;
    }
    Map_Finder finder;
    const Game_Maps& found = finder.find(hostDir);
    for (const QString& problem : found.problems)
        err << "skarnhold: " << gameFilePath(winDir, problem) << Qt::endl;
    QJsonArray list;
    for (const Found_Map& map : found.maps) {
        const QString where = gameFilePath(winDir, map.place.where);
        // A map that cannot be read is still listed; for a map inside a pak, its entry name inside
        // the pak is added to the message.
        if (!map.facts.error.isEmpty())
            err << "skarnhold: " << where
                << (map.place.inPak ? QStringLiteral(" (maps\\%1.bsp) ").arg(map.code) : QStringLiteral(" "))
                << map.facts.error << Qt::endl;
        const QString name = One_Line(map.facts.longName);
        if (!json) {
            out << map.code << '\t' << name << '\t' << map.facts.spawnPoints.size() << '\t'
                << (map.facts.ctf() ? "ctf" : "-") << '\t' << (map.botsKnowIt ? "routes" : "-") << '\t'
                << where << '\n';
            continue;
        }
        QJsonObject object{{QStringLiteral("code"), map.code},
                           {QStringLiteral("name"), map.facts.longName},
                           {QStringLiteral("spawnPoints"), int(map.facts.spawnPoints.size())},
                           {QStringLiteral("ctf"), map.facts.ctf()},
                           {QStringLiteral("routes"), map.botsKnowIt},
                           {QStringLiteral("where"), where}};
        // Size is maxs minus mins on each of the three axes, e.g. mins -512 and maxs 1024 give
        // 1536; a map with an error gets its error text instead.
        if (map.facts.error.isEmpty()) {
            QJsonArray size;
            for (int i = 0; i < 3; ++i)
                size.append(double(map.facts.maxs[i] - map.facts.mins[i]));
            object.insert(QStringLiteral("size"), size);
        } else {
            object.insert(QStringLiteral("error"), map.facts.error);
        }
        list.append(object);
    }
    if (json)
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    out.flush();
    return 0;
}
