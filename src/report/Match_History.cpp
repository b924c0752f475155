/*
 * Keeps each finished match as a JSON file in the history folder and reads the files back. From a
 * record's command line and report it derives the figures a history list and its CSV export show.
 * Save_Match_Record names each file by its play time, so reading the folder in name order gives
 * the records in time order. Read_Match_History lists files it cannot use as problems instead of
 * failing. Player_Name_From_Config and Console_Log_Candidates look into the game folder for the
 * name the game's config sets and for the places qconsole.log may be written.
 */
#include "Match_History.h"

#include "FileSystem.h"
#include "GuardedFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Written into each file. Read_Match_History skips any file whose "format" differs; a missing
// "format" reads as 0.
constexpr int RecordFormat = 1;
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz");

// The word after `option` in the command line ("+map q2dm1" gives "q2dm1"); empty when absent.
QString wordAfter(const QStringList& words, const QString& option) {
    // The last occurrence wins: "+map a +map b" gives "b". An option that is the last word gives
    // empty.
    const qsizetype at = words.lastIndexOf(option);
    return at >= 0 && at + 1 < words.size() ? words[at + 1] : QString();
}

} // namespace

// Words are split on spaces, so a quoted value with spaces is cut apart. In "+set bot_auto_skill
// 1" the word after "bot_auto_skill" is "1", which gives "Auto". A RED or BLUE team score on any
// level makes the style capture the flag, whatever the command line says.
Match_Setup Setup_Of(const Match_Record& record) {
    const QStringList words = record.commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Match_Setup setup;
    setup.map = wordAfter(words, QStringLiteral("+map"));
    setup.skill = wordAfter(words, QStringLiteral("bot_auto_skill")) == QLatin1String("1")
                      ? QStringLiteral("Auto")
                      : wordAfter(words, QStringLiteral("+skill"));
    bool flags = false;
    for (const Level_Report& level : record.report.levels)
        for (const Team_Score& team : level.teams)
            flags = flags || team.team == QLatin1String("RED") || team.team == QLatin1String("BLUE");
    setup.style = flags ? QStringLiteral("Capture the flag")
                  : wordAfter(words, QStringLiteral("+teamplay")) == QLatin1String("1")
                      ? QStringLiteral("Teamplay")
                      : QStringLiteral("Deathmatch");
    return setup;
}

// Counts the lines on the first level's board and subtracts one when the player's name is among
// them: five lines including the player give 4.
int Bots_Of(const Match_Record& record) {
    if (record.report.levels.isEmpty())
        return 0;
    const auto& scores = record.report.levels.first().scores;
    const bool playerThere = std::any_of(scores.cbegin(), scores.cend(),
                                         [&](const Score_Line& s) { return s.name == record.player; });
    return int(scores.size()) - (playerThere ? 1 : 0);
}

// Searches from the last level back and gives the player's result on the latest level where
// Result_Of places them (place > 0). When no level does, it gives a default result.
Player_Result Player_Result_Of(const Match_Record& record) {
    for (auto it = record.report.levels.crbegin(); it != record.report.levels.crend(); ++it)
        if (const Player_Result r = Result_Of(*it, record.player); r.place > 0)
            return r;
    return {};
}

// With XDG_DATA_HOME unset and HOME=/home/u, this gives /home/u/.local/share/Skarnhold/matches. A
// missing HOME falls back to the process's home folder.
QString matchHistoryFolder(const QProcessEnvironment& env) {
    QString data = env.value(QStringLiteral("XDG_DATA_HOME"));
    // A relative XDG_DATA_HOME is invalid and must be ignored, as the XDG base directory rules say.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Skarnhold/matches"));
}

Result<QString> Save_Match_Record(const QString& folder, Match_Record record) {
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(
            QStringLiteral("Cannot create the match history folder %1").arg(folder));
    // If a file for that time already exists, 1 ms is added and the name tried again, so two
    // matches played in the same millisecond get consecutive names. The "played" value inside the
    // file keeps the true time.
    QDateTime time = record.played;
    QString path;
    do {
        path = folder + QLatin1Char('/') + time.toString(TimeFormat) + QStringLiteral(".json");
        time = time.addMSecs(1);
    } while (QFile::exists(path));
    // `file` is not written. Read_Match_History sets it from the path the record was read from.
    const QJsonObject json{{QStringLiteral("format"), RecordFormat},
                           {QStringLiteral("played"), record.played.toString(Qt::ISODateWithMs)},
                           {QStringLiteral("preset"), record.preset},
                           {QStringLiteral("commandLine"), record.commandLine},
                           {QStringLiteral("player"), record.player},
                           {QStringLiteral("report"), Match_Report_Json(record.report)}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(json).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        return Result<QString>::failure(
            QStringLiteral("Cannot write the match record %1: %2").arg(path, file.errorString()));
    return path;
}

// Each file is read with a MaxMatchRecordBytes limit. Files that cannot be read, are not JSON, or
// carry another format are added to `problems` with their path and skipped. Fields missing from a
// valid file read as empty strings or an invalid time.
Match_History Read_Match_History(const QString& folder) {
    Match_History history;
    const QDir dir(folder);
    // Names sort as their times do.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        const Result<QByteArray> bytes = readGuardedFile(path, MaxMatchRecordBytes);
        if (!bytes) {
            history.problems.append(path + QStringLiteral(": ") + bytes.error());
            continue;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes.value(), &error);
        const QJsonObject o = doc.object();
        if (error.error != QJsonParseError::NoError) {
            history.problems.append(
                path +
                QStringLiteral(": not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
            continue;
        }
        if (o.value(QStringLiteral("format")).toInt() != RecordFormat) {
            history.problems.append(path +
                                    QStringLiteral(": not a match record of format %1").arg(RecordFormat));
            continue;
        }
        Match_Record record;
        record.played =
            QDateTime::fromString(o.value(QStringLiteral("played")).toString(), Qt::ISODateWithMs);
        record.preset = o.value(QStringLiteral("preset")).toString();
        record.commandLine = o.value(QStringLiteral("commandLine")).toString();
        record.player = o.value(QStringLiteral("player")).toString();
        record.report = Match_Report_From_Json(o.value(QStringLiteral("report")).toObject());
        record.file = path;
        history.records.append(record);
    }
    return history;
}

// Lines end in CRLF. Preset, map, skill and player go through Csv_Field. The date, numbers and the
// three fixed style words are emitted as they are. Place and Frags stay empty when the player has
// no place.
QByteArray Match_History_Csv(const QList<Match_Record>& records) {
    QString out = QStringLiteral("Date,Preset,Map,Style,Skill,Bots,Player,Place,Frags\r\n");
    for (const Match_Record& r : records) {
        const Match_Setup setup = Setup_Of(r);
        const Player_Result result = Player_Result_Of(r);
        out += QStringList{r.played.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           Csv_Field(r.preset),
                           Csv_Field(setup.map),
                           setup.style,
                           Csv_Field(setup.skill),
                           QString::number(Bots_Of(r)),
                           Csv_Field(r.player),
                           result.place > 0 ? QString::number(result.place) : QString(),
                           result.place > 0 ? QString::number(result.frags) : QString()}
                   .join(QLatin1Char(',')) +
               QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// Looks in "eraser" first, then "baseq2", matching folder and file names in any letter case; when
// several folders differ only by case, the last one listed is used. The first config.cfg with a
// non-empty `set name "..."` or `seta name "..."` gives the name, and only the first such line in
// each file counts. Bytes are read as Latin-1, and unreadable configs are skipped.
QString Player_Name_From_Config(const QString& hostGameFolder) {
    static const QRegularExpression setName(QStringLiteral(R"re(^\s*(?:set|seta)\s+name\s+"([^"]*)")re"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    const QDir game(hostGameFolder);
    for (const QString& folder : {QStringLiteral("eraser"), QStringLiteral("baseq2")}) {
        // Names resolve case-insensitively, as Windows and Wine resolve them.
        QString sub;
        for (const QString& entry : game.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.compare(folder, Qt::CaseInsensitive) == 0)
                sub = entry;
        if (sub.isEmpty())
            continue;
        const QDir dir(game.filePath(sub));
        for (const QString& entry : dir.entryList(QDir::Files)) {
            if (entry.compare(QLatin1String("config.cfg"), Qt::CaseInsensitive) != 0)
                continue;
            const Result<QByteArray> bytes =
                readGuardedFile(dir.filePath(entry), FileSystem::MaxTextFileBytes);
            if (!bytes)
                continue;
            const QRegularExpressionMatch m = setName.match(QString::fromLatin1(bytes.value()));
            if (m.hasMatch() && !m.captured(1).isEmpty())
                return m.captured(1);
        }
    }
    return {};
}

// The game's own eraser folders come first, then the two paths under home. Read_Finished_Match
// chooses among them by modification time, so this order only settles ties.
QStringList Console_Log_Candidates(const QString& hostGameFolder, const QProcessEnvironment& env) {
    const QString home = env.value(QStringLiteral("HOME"), QDir::homePath());
    QStringList candidates;
    const QDir game(hostGameFolder);
    for (const QString& entry : game.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QLatin1String("eraser"), Qt::CaseInsensitive) == 0)
            candidates.append(game.filePath(entry) + QStringLiteral("/qconsole.log"));
    // Yamagi Quake II and Q2PRO write the game's files under the player's home.
    candidates << home + QStringLiteral("/.yq2/eraser/qconsole.log")
               << home + QStringLiteral("/.q2pro/eraser/qconsole.log");
    return candidates;
}
