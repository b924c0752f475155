/*
 * Writes a made-up game installation under a host folder: program files, pak archives, player
 * models with skins, a bots.cfg with bots and teams, a chat phrase file, a map list and two batch
 * scripts, all sized by SampleGameSize. writeSampleGame builds its name lists first because later
 * files reuse them: pak entries name the cycle's maps, bots and teams take models from the model
 * list, and teams take their members from the bot list. Every write is chained with &&, so after
 * the first failure the rest are skipped and false is returned.
 */
#include "SampleGame.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace {

// Lines are written as Latin-1 with CRLF endings, replacing any old contents; success is judged by
// the file's error state after all the writes.
bool writeLines(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
    return file.error() == QFile::NoError;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A pak file of empty entries: the header, then the directory of 64-byte entries.
QByteArray pakFile(const QStringList& names) {
    // The header is the tag, the directory offset 12 (just past the 12-byte header) and the
    // directory length at 64 bytes per name; the entries hold no data, so each offset and size in
    // them is zero.
    QByteArray bytes("PACK");
    char field[4];
    qToLittleEndian<qint32>(12, field);
    bytes.append(field, 4);
    qToLittleEndian<qint32>(qint32(names.size() * 64), field);
    bytes.append(field, 4);
    for (const QString& name : names) {
        // Names are cut or zero-padded to 56 bytes, then followed by 8 zero bytes.
        bytes += name.toLatin1().leftJustified(56, '\0', true);
        bytes += QByteArray(8, '\0');
    }
    return bytes;
}

// The start of a 32-bit Windows program: the DOS header pointing at "PE\0\0" and the i386 machine.
QByteArray program32() {
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The value at offset 60 is 64, the offset where the appended signature begins, right after
    // this 64-byte header.
    bytes[60] = 64;
    return bytes + QByteArray("PE\0\0\x4c\x01", 6) + QByteArray(256, '\0');
}

const QStringList kModels = {"male", "female", "cyborg", "crakhor", "ratamahatta", "hunter"};
const QStringList kSkins = {"grunt", "viper", "major", "sniper", "athena", "jezebel", "ps9000", "oni911"};
const QStringList kNames = {"Ranger", "Blade",  "Stitch", "Vexa", "Gorrok",
                            "Mira",   "Tanker", "Quill",  "Ash",  "Nyx"};
const QStringList kMaps = {"q2dm1", "q2dm2", "q2dm3", "q2dm4", "q2dm5",
                           "q2dm6", "q2dm7", "q2dm8", "base1", "base2"};

// A bots.cfg line in its fixed columns: the quoted name fills 1-15, the quoted model/skin 16-36, then the
// six one-digit settings and the ping.
QString botLine(const QString& name, const QString& modelSkin, int n) {
    // leftJustified does not cut here, so a quoted name longer than 15 characters moves every
    // later column right.
    QString line = QLatin1Char('"') + name + QLatin1Char('"');
    line = line.leftJustified(15, QLatin1Char(' '));
    line += QLatin1Char('"') + modelSkin + QLatin1Char('"');
    line = line.leftJustified(36, QLatin1Char(' '));
    // For n = 3 the settings are 4, 1, 3, 0 (n is odd), 1 (divisible by 3) and 0, then the ping is
    // 20 + 111 % 380 = 131.
    const int settings[] = {1 + n % 5,  1 + (n + 2) % 5, 1 + (n + 4) % 5, n % 2 ? 0 : 2 + n % 8,
                            n % 3 == 0, n % 4 == 0};
    for (int s : settings)
        line += QString::number(s) + QLatin1Char(' ');
    return line + QString::number(20 + (n * 37) % 380);
}

} // namespace

SampleGameSize largeSampleGame() {
    SampleGameSize size;
    size.bots = 600;
    size.models = 300;
    size.skinsPerModel = 10;
    size.cycleMaps = 100;
    size.chatCategories = 8;
    size.phrasesPerCategory = 45;
    size.teams = 20;
    size.pakEntries = 5000;
    return size;
}

bool writeSampleGame(const QString& hostRoot, const SampleGameSize& size) {
    const QString game = hostRoot + QStringLiteral("/Quake2");
    // The eraser folder gets its own program library and two small paks holding one map and one
    // player model.
    bool ok =
        writeBytes(game + QStringLiteral("/quake2.exe"), program32()) &&
        writeBytes(game + QStringLiteral("/eraser/gamex86.dll"), program32()) &&
        writeBytes(game + QStringLiteral("/eraser/pak0.pak"), pakFile({QStringLiteral("maps/q2ctf1.bsp")})) &&
        writeBytes(game + QStringLiteral("/eraser/pak2.pak"),
                   pakFile({QStringLiteral("players/male/w_bfg.md2")}));

    QStringList cycle;
    // The first ten maps take the known names; later ones are cmap10, cmap11 and on.
    for (int i = 0; i < size.cycleMaps; ++i)
        cycle.append(i < kMaps.size() ? kMaps[i] : QStringLiteral("cmap%1").arg(i));
    QStringList pakNames;
    for (const QString& map : cycle)
        pakNames.append(QStringLiteral("maps/") + map + QStringLiteral(".bsp"));
    // With pakEntries 0 the maps are written as loose files under baseq2/maps instead, and both
    // base paks end up with empty directories.
    if (size.pakEntries == 0) {
        for (const QString& name : pakNames)
            ok = ok && writeBytes(game + QStringLiteral("/baseq2/") + name, "IBSP");
        pakNames.clear();
    }
    // Pads with texture names up to pakEntries in all, without dropping maps: with 100 maps and
    // 5000 entries, 4900 are added, the first being textures/e2u1/wall100.wal.
    for (qsizetype i = pakNames.size(); i < size.pakEntries; ++i)
        pakNames.append(QStringLiteral("textures/e%1u%2/wall%3.wal").arg(i % 3 + 1).arg(i % 4 + 1).arg(i));
    // The list is split in half, so the maps, which come first, all land in pak0 unless they
    // outnumber half the entries.
    const qsizetype half = pakNames.size() / 2;
    ok = ok && writeBytes(game + QStringLiteral("/baseq2/pak0.pak"), pakFile(pakNames.mid(0, half))) &&
         writeBytes(game + QStringLiteral("/baseq2/pak1.pak"), pakFile(pakNames.mid(half)));

    QStringList models;
    for (int m = 0; m < size.models; ++m) {
        const QString model = m < kModels.size() ? kModels[m] : QStringLiteral("model%1").arg(m);
        models.append(model);
        const QString dir = game + QStringLiteral("/baseq2/players/") + model;
        ok = ok && writeLines(dir + QStringLiteral("/w_bfg.md2"), {QStringLiteral("IDP2")});
        for (int s = 0; s < size.skinsPerModel; ++s) {
            // Skins rotate through the eight names starting at the model's index, and from the
            // ninth skin on a number is added, so model 0's ninth skin is grunt8 and a model's
            // skin names stay distinct.
            const QString skin =
                kSkins[(m + s) % kSkins.size()] + (s < kSkins.size() ? QString() : QString::number(s));
            ok = ok &&
                 writeLines(dir + QLatin1Char('/') + skin + QStringLiteral(".pcx"), {QStringLiteral("P")}) &&
                 writeLines(dir + QLatin1Char('/') + skin + QStringLiteral("_i.pcx"), {QStringLiteral("P")});
        }
    }

    QStringList bots{QStringLiteral("# Bots of the sample installation"), QStringLiteral("[bots]")};
    QStringList names;
    for (int b = 0; b < size.bots; ++b) {
        const QString name = b < kNames.size() ? kNames[b] : QStringLiteral("Bot%1").arg(b);
        names.append(name);
        // Bots cycle through the models but use only the first three skins; with no models, the
        // name male is used.
        const QString model = models.isEmpty() ? QStringLiteral("male") : models[b % models.size()];
        bots.append(botLine(name, model + QLatin1Char('/') + kSkins[b % 3], b));
    }
    // Turns a list of bot names into a space-separated run of quoted names.
    const auto members = [](const QStringList& names) {
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        return quoted.join(QLatin1Char(' '));
    };
    static const QStringList teamNames = {"Red Raiders", "Blue Blazers", "Iron Wolves"};
    static const QStringList teamTags = {"rr", "bb", "iw"};
    bots << QString() << QStringLiteral("[teams]");
    for (int t = 0; t < size.teams; ++t) {
        const QString team = t < teamNames.size() ? teamNames[t] : QStringLiteral("Team %1").arg(t + 1);
        // The add-on's team line: quoted name, abbreviation and model/skin, then the quoted members in [ ].
        const QString tag = t < teamTags.size() ? teamTags[t] : QStringLiteral("t%1").arg(t + 1);
        const QString model = models.isEmpty() ? QStringLiteral("male") : models[t % models.size()];
        // Each team takes the next three bots, so team 1 lists "Vexa" "Gorrok" "Mira"; teams past
        // the end of the bot list get empty brackets.
        bots << (QLatin1Char('"') + team + QLatin1Char('"')).leftJustified(24, QLatin1Char(' ')) +
                    QLatin1Char('"') + tag + QStringLiteral("\" \"") + model + QLatin1Char('/') +
                    kSkins[t % kSkins.size()] + QStringLiteral("\" [") + members(names.mid(t * 3, 3)) +
                    QLatin1Char(']');
    }
    bots << QStringLiteral("[view weapons]") << QStringLiteral("\"male\"") << QStringLiteral("\"female\"")
         << QStringLiteral("\"cyborg\"");
    ok = ok && writeLines(game + QStringLiteral("/eraser/bots.cfg"), bots);

    static const QStringList categories = {"Greetings",   "Insults",   "Kill taunts", "Death lines",
                                           "Frag leader", "Idle talk", "Capture",     "Farewells"};
    QStringList chat{QStringLiteral("# phrases the bots say")};
    // Each category is a "-- " heading, its numbered phrases, then a blank line.
    for (int c = 0; c < size.chatCategories; ++c) {
        chat.append(QStringLiteral("-- ") +
                    (c < categories.size() ? categories[c] : QStringLiteral("Topic %1").arg(c)));
        for (int p = 0; p < size.phrasesPerCategory; ++p)
            chat.append(QStringLiteral("Phrase %1 of category %2").arg(p + 1).arg(c + 1));
        chat.append(QString());
    }
    ok = ok && writeLines(game + QStringLiteral("/eraser/chat.txt"), chat);

    // The map list is the same cycle whose maps the pak directory names.
    ok = ok && writeLines(game + QStringLiteral("/eraser/maps.txt"), cycle);

    // The scripts folder sits beside Quake2 under the host root, not inside it.
    const QString scripts = hostRoot + QStringLiteral("/Scripts");
    ok = ok &&
         writeLines(scripts + QStringLiteral("/glide.bat"),
                    {QStringLiteral("@echo off"), QStringLiteral("set FX_GLIDE_NO_SPLASH=1")}) &&
         writeLines(scripts + QStringLiteral("/q2.bat"),
                    {QStringLiteral("@echo off"), QStringLiteral("set QUAKE2_NOSOUND=0"),
                     QStringLiteral("cd \\Quake2")});
    return ok;
}
