/*
 * Checks the packaging files against the built binary, whose path and id come from build-time
 * macros. readHelp runs the binary with --help and parses options, modes and per-mode commands
 * from its usage lines. These sets are then compared with the .TP tags of the manual page, and
 * with what the bash completion offers when sourced in a bash child process. The desktop entry and
 * the metainfo XML are checked for the app id, the binary name and the version printed by
 * --version. The hicolor icons are checked pixel by pixel against programIcon().
 */
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>

// The installed files against the built program: the manual page and the completion know every mode and
// option `--help` prints, the desktop entry and the AppStream data name the program by one id, and the
// icons are the window icon's drawing.
class PackagingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manPageDescribesEverythingHelpPrints();
    void completionOffersEverythingHelpPrints();
    void completionOffersTheNamesInTheStore_data();
    void completionOffersTheNamesInTheStore();
    void desktopEntryAndMetainfoNameTheProgram();
    void iconsAreTheWindowIconInEverySize();
};

namespace {

const QString Binary = QStringLiteral(SKARNHOLD_BINARY);
const QString AppId = QStringLiteral(SKARNHOLD_APP_ID);
const QString Source = QStringLiteral(PACKAGING_SOURCE);
const QString Built = QStringLiteral(PACKAGING_BUILD);

// A crash or a run over 30 s aborts the whole test run. A nonzero exit only warns and still
// returns the standard output, so a failed command shows up as wrong output in the check that uses
// it.
QString run(const QString& program, const QStringList& arguments, const QString& workingDir = {}) {
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not finish", qPrintable(program));
    if (p.exitCode() != 0)
        qWarning("%s exited %d: %s", qPrintable(program), p.exitCode(), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// What `skarnhold --help` offers: every option it names anywhere, and from its usage lines each mode
// word with the commands that follow it ("settings list [SECTION]" gives mode settings, command list).
struct Help {
    // Every option named anywhere in the help, short or long.
    QSet<QString> options;
    // The first lowercase word of each usage line.
    QSet<QString> modes;
    // The later lowercase words of each usage line, filed under that line's mode.
    QHash<QString, QSet<QString>> commands;
};

Help readHelp() {
    const QString text = run(Binary, {QStringLiteral("--help")});
    Help help;
    // The lookbehind skips dashes inside words such as "file-name". A lowercase letter must follow
    // the dashes, so a bare "--" or "-1" is not taken.
    static const QRegularExpression option(QStringLiteral(R"((?<![\w-])(--?[a-z][a-z-]*))"));
    for (const auto& match : option.globalMatch(text))
        help.options.insert(match.captured(1));
    // This matches "Usage: skarnhold …" and the indented "  skarnhold …" lines that continue it.
    static const QRegularExpression usage(QStringLiteral(R"(^(?:Usage:)?\s+skarnhold\s(.*)$)"));
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z-]*$"));
    for (const QString& line : text.split(u'\n')) {
        const auto match = usage.match(line);
        if (!match.hasMatch())
            continue;
        // The text after the first double space is the line's description and is dropped.
        const QString synopsis = match.captured(1).section(QStringLiteral("  "), 0, 0);
        QString mode;
        // Splitting on spaces and "|" and then dropping brackets turns "[get|set]" into get and
        // set. Options fail the word pattern because of their dash, and placeholders fail because
        // of their capitals.
        for (QString token : synopsis.split(QRegularExpression(QStringLiteral(R"([\s|]+)")))) {
            token.remove(u'[').remove(u']');
            if (!word.match(token).hasMatch())
                continue;
            if (mode.isEmpty()) {
                mode = token;
                help.modes.insert(mode);
            } else {
                help.commands[mode].insert(token);
            }
        }
    }
    return help;
}

// The tags of the manual page's .TP entries as they read, without roff's escapes and font changes.
QStringList manPageTags(const QString& page) {
    QStringList tags;
    const QStringList lines = page.split(u'\n');
    // A .TP on the last line has no tag line after it and is skipped.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != QLatin1String(".TP"))
            continue;
        QString tag = lines[i + 1];
        // A macro such as ".B " is removed, then \fB and \fR, then "\-" becomes "-", so ".B
        // \-\-settings" reads "--settings".
        tag.remove(QRegularExpression(QStringLiteral(R"(^\.[A-Z]+\s)")));
        tag.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
        tag.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(u'"');
        tags << tag.simplified();
    }
    return tags;
}

bool hasTag(const QStringList& tags, const QString& words) {
    // A word counts only when bounded by the tag's start or end, a space or a comma. So "-s,
    // --settings FILE" has both "-s" and "--settings", but "--set" is not found inside it.
    const QRegularExpression whole(
        QStringLiteral(R"((^|[\s,])%1([\s,]|$))").arg(QRegularExpression::escape(words)));
    return std::any_of(tags.begin(), tags.end(),
                       [&](const QString& tag) { return whole.match(tag).hasMatch(); });
}

// What bash, started in `workingDir`, would offer for the command line `line` typed up to its end.
QStringList complete(const QString& line, const QString& workingDir = {}) {
    // The line and the binary path go in as positional arguments, so nothing typed is spliced into
    // the script text. COMP_POINT at the line's length puts the cursor at its end.
    const QString script = QStringLiteral("source \"$1\"; COMP_LINE=$2; COMP_POINT=${#2}; _skarnhold \"$3\"; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"");
    QStringList offered = run(QStringLiteral("bash"),
                              {QStringLiteral("-c"), script, QStringLiteral("bash"),
                               Source + QStringLiteral("/skarnhold.bash"), line, Binary},
                              workingDir)
                              .split(u'\n', Qt::SkipEmptyParts);
    // Sorted so the result can be compared with the expected lists whatever order the completion
    // produced.
    offered.sort();
    return offered;
}

QSet<QString> completeSet(const QString& line) {
    const QStringList offered = complete(line);
    return {offered.begin(), offered.end()};
}

QString versionNumber() {
    // The version is the last space-separated word printed.
    return run(Binary, {QStringLiteral("--version")}).trimmed().section(u' ', -1);
}

} // namespace

void PackagingTest::manPageDescribesEverythingHelpPrints() {
    const Help help = readHelp();
    // These guard against a help parse that found nothing, which would let every loop below pass
    // while checking nothing.
    QVERIFY(help.options.contains(QStringLiteral("--settings")));
    QVERIFY(help.commands.value(QStringLiteral("settings")).contains(QStringLiteral("delete")));
    const QString page = readText(Source + QStringLiteral("/skarnhold.1"));
    const QStringList tags = manPageTags(page);
    for (const QString& option : help.options)
        QVERIFY2(hasTag(tags, option), qPrintable(option + QStringLiteral(" has no entry in skarnhold.1")));
    for (const QString& mode : help.modes) {
        QVERIFY2(hasTag(tags, mode), qPrintable(mode + QStringLiteral(" has no entry in skarnhold.1")));
        for (const QString& command : help.commands.value(mode))
            QVERIFY2(hasTag(tags, mode + u' ' + command),
                     qPrintable(mode + u' ' + command + QStringLiteral(" has no entry in skarnhold.1")));
    }
    // The title line must carry the same version the binary prints.
    QVERIFY2(page.contains(QStringLiteral("\"Skarnhold %1\"").arg(versionNumber())),
             "the title line of skarnhold.1 names another version");
}

void PackagingTest::completionOffersEverythingHelpPrints() {
    const Help help = readHelp();
    QSet<QString> longOptions;
    // Only long options are collected, since "--" is what is being completed.
    for (const QString& option : help.options)
        if (option.startsWith(QLatin1String("--")))
            longOptions.insert(option);
    QCOMPARE(completeSet(QStringLiteral("skarnhold --")), longOptions);
    QCOMPARE(completeSet(QStringLiteral("skarnhold ")), help.modes);
    // The --settings option and its path come before the mode, so the completion must step over an
    // option's argument to find the mode.
    for (const QString& mode : help.modes)
        QCOMPARE(completeSet(QStringLiteral("skarnhold --settings /tmp/s.sqlite %1 ").arg(mode)),
                 help.commands.value(mode));
}

void PackagingTest::completionOffersTheNamesInTheStore_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("offered");
    // The offers are shell-escaped: spaces, "$" and parentheses each get a backslash.
    const QStringList sections{QStringLiteral("Deathmatch\\ Flags"), QStringLiteral("Startup"),
                               QStringLiteral("x\\$\\(touch\\ pwned\\)")};
    QTest::newRow("sections") << "settings get " << sections;
    QTest::newRow("sections of list") << "settings list " << sections;
    QTest::newRow("section begun") << "settings delete De" << QStringList{"Deathmatch\\ Flags"};
    QTest::newRow("keys, escaped section")
        << "settings get Deathmatch\\ Flags " << QStringList{"Weapons\\ Stay"};
    QTest::newRow("keys, quoted section")
        << "settings set 'Deathmatch Flags' W" << QStringList{"Weapons\\ Stay"};
    QTest::newRow("keys of the Startup section") << "settings get Startup " << QStringList{"Version"};
    QTest::newRow("no key after list") << "settings list Startup " << QStringList{};
    // This row's own --settings comes after the temporary store's, and the empty offer shows that
    // the later one is used.
    QTest::newRow("no section in another store") << "--settings=other.sqlite settings get " << QStringList{};
    QTest::newRow("presets") << "--settings=presets.sqlite preset show " << QStringList{"Duel\\ Night"};
    QTest::newRow("--preset") << "--settings=presets.sqlite --preset D" << QStringList{"Duel\\ Night"};
    // Completion also works on the value joined to the option by "=".
    QTest::newRow("--preset=") << "--settings=presets.sqlite --preset=" << QStringList{"Duel\\ Night"};
    QTest::newRow("no preset after list") << "--settings=presets.sqlite preset list " << QStringList{};
    QTest::newRow("--engine") << "--engine q" << QStringList{"q2pro", "quake2"};
    QTest::newRow("--engine=") << "--engine=w" << QStringList{"wine"};
}

// Sections, keys and presets come from the store named on the line being completed (relative to the
// shell's folder); they are offered quoted and never run.
void PackagingTest::completionOffersTheNamesInTheStore() {
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("s.sqlite"));
    // One section name holds a command substitution. The check after completion shows it was only
    // ever offered as text.
    for (const QStringList& setting :
         {QStringList{"Deathmatch Flags", "Weapons Stay", "1"}, QStringList{"x$(touch pwned)", "k", "1"}})
        run(Binary, QStringList{QStringLiteral("--settings"), store, QStringLiteral("settings"),
                                QStringLiteral("set")} +
                        setting);
    // The preset store is named relatively and created in the temporary folder. complete() runs in
    // that same folder, so --settings=presets.sqlite finds it.
    run(Binary,
        {QStringLiteral("--settings"), QStringLiteral("presets.sqlite"), QStringLiteral("preset"),
         QStringLiteral("save"), QStringLiteral("Duel Night")},
        dir.path());
    QCOMPARE(complete(QStringLiteral("skarnhold --settings %1 ").arg(store) + line, dir.path()), offered);
    // Had the section name been evaluated by the shell, touch would have created this file.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

void PackagingTest::desktopEntryAndMetainfoNameTheProgram() {
    QHash<QString, QString> entry;
    // Splitting at the first "=" keeps values that contain "=" whole. A key repeated later in the
    // file overwrites the earlier one.
    for (const QString& line : readText(Built + u'/' + AppId + QStringLiteral(".desktop")).split(u'\n'))
        if (line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    const QString program = QFileInfo(Binary).fileName();
    // Exec must be the bare file name, with no path and no arguments.
    QCOMPARE(entry.value(QStringLiteral("Exec")), program);
    QCOMPARE(entry.value(QStringLiteral("Icon")), AppId);
    QVERIFY(entry.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Game")));

    QHash<QString, QString> info; // element name (with its type, if any) -> text
    QXmlStreamReader xml(readText(Built + u'/' + AppId + QStringLiteral(".metainfo.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString type = xml.attributes().value(QStringLiteral("type")).toString();
        // A type attribute is appended, so <launchable type="desktop-id"> is stored under
        // "launchable:desktop-id".
        const QString name = xml.name().toString() + (type.isEmpty() ? QString() : u':' + type);
        if (name == QLatin1String("release")) {
            info.insert(name, xml.attributes().value(QStringLiteral("version")).toString());
            // Only the version attribute is kept and the release's children are skipped. With
            // several releases, the last one read wins.
            xml.skipCurrentElement();
        } else if (name == QLatin1String("id") || name.startsWith(QLatin1String("launchable")) ||
                   name == QLatin1String("binary")) {
            info.insert(name, xml.readElementText());
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(info.value(QStringLiteral("id")), AppId);
    QCOMPARE(info.value(QStringLiteral("launchable:desktop-id")), AppId + QStringLiteral(".desktop"));
    QCOMPARE(info.value(QStringLiteral("binary")), program);
    QCOMPARE(info.value(QStringLiteral("release")), versionNumber());
}

// The installed PNG files are the window icon at each size it is offered in, beside an SVG of it.
void PackagingTest::iconsAreTheWindowIconInEverySize() {
    const QIcon icon = programIcon();
    const QString root = Built + QStringLiteral("/icons/hicolor/");
    // Folders such as "48x48" list the pixel sizes. The scalable folder is checked separately
    // below.
    QStringList sizes = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sizes.removeOne(QStringLiteral("scalable"));
    QList<QSize> installed;
    for (const QString& folder : sizes) {
        const int side = folder.section(u'x', 0, 0).toInt();
        // Rebuilding the name from the width rejects folders that are not square, such as "48x32".
        QCOMPARE(folder, QStringLiteral("%1x%1").arg(side));
        installed << QSize(side, side);
        const QImage file(root + folder + QStringLiteral("/apps/") + AppId + QStringLiteral(".png"));
        QCOMPARE(file.size(), QSize(side, side));
        // Both images are converted to one format so that pixels, not storage formats, are
        // compared.
        QCOMPARE(file.convertToFormat(QImage::Format_ARGB32),
                 icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    // entryList sorts by name, which puts "128x128" before "16x16". Sorting by width makes the
    // list comparable with availableSizes() in ascending order.
    std::sort(installed.begin(), installed.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(installed, icon.availableSizes());

    QXmlStreamReader svg(readText(root + QStringLiteral("scalable/apps/") + AppId + QStringLiteral(".svg")));
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    const QString side = svg.attributes().value(QStringLiteral("width")).toString();
    // The viewBox must be square and match the declared width.
    QCOMPARE(svg.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 %1 %1").arg(side));
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

QTEST_MAIN(PackagingTest)
#include "tst_packaging.moc"
