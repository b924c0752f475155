// The match check: one defect at a time on a clean game folder gives exactly its finding; the pak reader on
// paks made here, whole, cut short and damaged; the summary line; and the cache that makes a second check
// read nothing that did not change.

#include "CheckRig.h"
#include "Map_Finder.h"
#include "Pak_Directory.h"
#include "WineProcessStarter.h"
#include "Wire_Check.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The slots are declared here and defined out of line below; the last pair is defined after the
// test main.
class MatchCheckTest : public QObject {
    Q_OBJECT
    // The logs of the games the launch tests start go here, never to the user's own folder.
    QTemporaryDir state;

private Q_SLOTS:
    // Runs once before any test, so every game launched by any test, such as by the Launch clicks
    // below, writes under the temporary folder; QTemporaryDir removes that folder when the test
    // object is destroyed.
    void initTestCase() { qputenv("XDG_STATE_HOME", QFile::encodeName(state.path())); }
    void cleanGameGivesNoFinding();
    void eachDefectGivesItsFinding_data();
    void eachDefectGivesItsFinding();
    void argumentLimitFollowsTheEngine_data();
    void argumentLimitFollowsTheEngine();
    void choosingABotFindingSelectsTheBot();
    void pakDirectoryIsReadFromItsTable();
    void brokenPaksGiveAReasonNotACrash_data();
    void brokenPaksGiveAReasonNotACrash();
    void secondCheckReadsOnlyWhatChanged();
    void mapsAreFoundAsTheGalleryFindsThem_data();
    void mapsAreFoundAsTheGalleryFindsThem();
    void summaryCountsProblemsAndWarnings_data();
    void summaryCountsProblemsAndWarnings();
    void windowLineFollowsCompositionsAndLaunchAsks();
    void wineDrivesAreCheckedAsTheLaunchChecksThem();
    void linuxEngineNeedsItsOwnLibrary_data();
    void linuxEngineNeedsItsOwnLibrary();
};

namespace {

// Renders the findings one per line, as Finding_Line plus the page title in brackets, which is the
// form of every expected string in this file; no findings give the empty string, which is how a
// clean case is written.
QString lines(const QList<Finding>& findings) {
    QStringList out;
    for (const Finding& finding : findings)
        out << Finding_Line(finding) + QStringLiteral(" [") + Page_Title(finding.page) + QLatin1Char(']');
    return out.join(QLatin1Char('\n'));
}

// Switches to spawning specific bots and ticks each named bot in the deathmatch spawn list, found
// by its exact text among the items.
void chooseBots(CheckRig& rig, const QStringList& names) {
    rig.f.SpawnSpecific_Option.setValue(true);
    for (const QString& name : names)
        rig.f.DMSpawn_List.setChecked(int(rig.f.DMSpawn_List.items().indexOf(name)), true);
}

// The first bytes of an ELF file built for `machine` (e_machine), little-endian.
QByteArray makeElf(quint16 machine, char elfClass) {
    // The ELF identification: the magic bytes, then the class byte, which the ELF standard sets to
    // 1 for 32-bit and 2 for 64-bit.
    QByteArray bytes("\x7f"
                     "ELF",
                     4);
    // Then little-endian data and ELF version 1, and nine zero bytes that pad the identification
    // to its 16 bytes.
    bytes += QByteArray(1, elfClass) + QByteArray("\x01\x01", 2) + QByteArray(9, '\0');
    bytes += QByteArray("\x03\x00", 2); // a shared object
    // e_machine follows at offsets 18 and 19, low byte first, as the data byte above declares.
    bytes += char(machine & 0xff);
    bytes += char(machine >> 8);
    // The trailing zeros leave every later header field zero.
    return bytes + QByteArray(100, '\0');
}

} // namespace

// The rig's folder is built to give no finding, so any finding here means the check and the rig
// disagree.
void MatchCheckTest::cleanGameGivesNoFinding() {
    CheckRig rig;
    QCOMPARE(lines(rig.check()), QString());
}

// Each row names a defect that eachDefectGivesItsFinding applies to a fresh CheckRig. The expected
// findings come one per line with their page, or as an empty string for a case that must give
// none.
void MatchCheckTest::eachDefectGivesItsFinding_data() {
    QTest::addColumn<QString>("defect");
    QTest::addColumn<QString>("expected");

    // q2dm9 is neither loose nor in any pak of the rig.
    QTest::newRow("missing map") << "play q2dm9"
                                 << "error: Map q2dm9 is not installed: no maps\\q2dm9.bsp in baseq2 or "
                                    "eraser, loose or in the game's data files "
                                    "[Game Config]";
    // The stored long name maps to q2dm9, and the finding shows both the long name and the code.
    QTest::newRow("missing map chosen by its long name")
        << "play long The Nameless Place"
        << "error: Map \"The Nameless Place\" (q2dm9) is not installed: no maps\\q2dm9.bsp in baseq2 or "
           "eraser, loose or in the game's data files [Game Config]";
    // BASE1 is only in baseq2's pak0.pak, where it is listed in lower case, so the lookup in a pak
    // must ignore case.
    QTest::newRow("map only in a pak") << "play BASE1"
                                       << "";
    QTest::newRow("rotation line the add-on splits")
        << "rotation split"
        << "warning: maps.txt line 2: the add-on reads \"base1.bsp\" as the map base1 [Map Cycle]\n"
           "warning: maps.txt line 2: the add-on reads \"base1.bsp\" as the map bsp [Map Cycle]\n"
           "warning: maps.txt line 2: map bsp is not installed, so the rotation stops there [Map Cycle]";
    // A comment line, then a line with two maps and a trailing comment that names base9: only
    // q2dm1 and base1 count, and both are installed.
    QTest::newRow("rotation with a comment and two maps on a line") << "rotation comment"
                                                                    << "";
    QTest::newRow("rotation map missing")
        << "rotation"
        << "warning: maps.txt line 2: map q2dm8 is not installed, so the rotation stops there [Map Cycle]";
    QTest::newRow("model missing")
        << "model"
        << "warning: Bot \"Blade\" (bots.cfg line 3): model hunter is not installed (no "
           "baseq2\\players\\hunter) [Bot Config]";
    // Ranger keeps the male model, which is on disk, but names the skin viper, for which there is
    // no pcx.
    QTest::newRow("skin missing")
        << "skin"
        << "warning: Bot \"Ranger\" (bots.cfg line 2): skin viper of model male is not installed (no "
           "baseq2\\players\\male\\viper.pcx) [Bot Config]";
    // launcher.cfg quotes the name, which brings it through.
    QTest::newRow("name with ;") << "semicolon"
                                 << "";
    // A bot name with a blank that is chosen to spawn also gives nothing.
    QTest::newRow("name with a blank, spawned with ~") << "detroit"
                                                       << "";
    // The second bot line is only an opening quote and a name, which the add-on rejects as its
    // second bot.
    QTest::newRow("bots.cfg line the add-on stops on")
        << "broken bot"
        << "error: bots.cfg line 3: The add-on stops the game on this line: \"Error in BOTS.CFG: Invalid BOT "
           "(#2)\". [Bot Config]";
    QTest::newRow("last team without members")
        << "memberless team"
        << "error: bots.cfg line 6: The team \"Blue\" has no members on its line: the add-on takes the next "
           "\"[\" of the file, on line 7, for the start of its members. [Bot Config]\n"
           "error: bots.cfg line 6: The add-on stops the game: \"Bot team \"Blue\"doesn't have bot list\". "
           "[Bot Config]";
    QTest::newRow("65 teams") << "65 teams"
                              << "error: bots.cfg line 68: The add-on reads no more of bots.cfg after its "
                                 "64th team: the lines after "
                                 "this one are not read. [Bot Config]";
    // One team line lists Ranger 33 times; the overflow is read as further teams, and the team
    // with an empty name stops the game.
    QTest::newRow("team of 33")
        << "team of 33"
        << "error: bots.cfg line 5: The team \"Horde\" lists more than 32 members: the add-on reads the rest "
           "of its line as other teams. [Bot Config]\n"
           "error: bots.cfg line 5: The add-on stops the game: \"Bot team \"\"doesn't have bot list\". [Bot "
           "Config]";
    QTest::newRow("65 view-weapon models, view weapons on")
        << "65 view weapons"
        << "error: bots.cfg line 70: The add-on keeps at most 64 view-weapon models: \"model64\" overruns "
           "its "
           "table. [Bot Config]";
    QTest::newRow("65 view-weapon models, view weapons off") << "65 view weapons off"
                                                             << "";
    // Without bots.cfg the add-on cannot run at all, so this is an error and not a warning.
    QTest::newRow("bots.cfg missing")
        << "no bots"
        << "error: C:\\Quake2\\eraser\\bots.cfg is missing, and the add-on stops with an error: \"Unable to "
           "read bots.cfg. Cannot continue.\" [Bot Config]";
    QTest::newRow("9 chat categories")
        << "9 categories"
        << "error: chat.txt line 33: The add-on keeps at most 8 chat categories: this one and those after it "
           "overrun its table. [Chat Editor]";
    // A stored map code with a blank would bring a second command onto the line, so composition
    // refuses it, and the check reports that as the only finding.
    QTest::newRow("stored map code carrying a command")
        << "stored map"
        << "error: The command line is not composed: the game would not read +map as written: \"q2dm1 +exec "
           "evil\" holds a blank [Quake Config]";
    // Both bot lines, 2 and 3, name Ranger.
    QTest::newRow("duplicate name")
        << "duplicate"
        << "warning: Two bots are named \"Ranger\" (bots.cfg lines 2 and 3), and only the first "
           "of them can spawn [Bot Config]";
    QTest::newRow("65-phrase category")
        << "chat 65"
        << "warning: chat.txt line 67: The category \"Greetings\" holds more than 64 phrases: those after "
           "the "
           "64th take the places of the next category's phrases. [Chat Editor]";
    // 64 phrases is the limit itself and gives nothing.
    QTest::newRow("64-phrase category") << "chat 64"
                                        << "";
    QTest::newRow("chat.txt missing")
        << "no chat"
        << "error: C:\\Quake2\\eraser\\chat.txt is missing, and the add-on stops with an error when "
           "bot chat is on [Game Config]";
    // A value beginning with "-" is taken by the game as the next command, so fraglimit is left
    // unset.
    QTest::newRow("+fraglimit -1")
        << "fraglimit"
        << "warning: The value of +fraglimit, \"-1\", starts with \"-\", so the game takes it for "
           "the next command and fraglimit is not set [Game Config]";
    // The Windows engine keeps its name and 49 arguments: the last "+set" loses its value.
    QTest::newRow("51 arguments")
        << "51 arguments"
        << "error: The command line has 51 arguments, and the game keeps only the first 49 after its "
           "name: it never reads \"0\" [Quake Config]\n"
           "warning: +set v15 has no value, so the game does not set v15 [Game Config]";
    // With 50 arguments, the program plus 49, all are kept. With 51, 50 follow the program, one
    // more than is kept, so the final "0" is dropped and +set v15 is left without its value.
    QTest::newRow("50 arguments") << "50 arguments"
                                  << "";
    // "+set" takes its next two arguments whatever they start with.
    QTest::newRow("+set value starting with a minus") << "set minus"
                                                      << "";
    // The minus cuts q2-dm1 short, so the game looks for q2, which is not installed.
    QTest::newRow("map code cut at a minus")
        << "map minus"
        << "error: Map q2 is not installed: no maps\\q2.bsp in baseq2 or eraser, loose or in the "
           "game's data files [Game Config]";
    QTest::newRow("rotation name over its slot")
        << "rotation overrun"
        << QStringLiteral(
               "error: maps.txt line 2: The map name \"%1\" has 64 characters, and the add-on keeps "
               "at most 63: it overruns its table. [Map Cycle]\n"
               "warning: maps.txt line 2: map %1 is not installed, so the rotation stops there "
               "[Map Cycle]")
               .arg(QString(64, u'q'));
    // The game splits a value with a blank and keeps only its first word.
    QTest::newRow("value the engine splits")
        << "split"
        << "warning: The game splits the value of +set bot_free_clients, \"1 2\", and reads only "
           "\"1\" [Game Style]";
    // gamedir gets 128 e's, the shortest length the game empties.
    QTest::newRow("128-character argument")
        << "long"
        << "warning: An argument of +set gamedir has 128 characters, and the game empties every "
           "argument of 128 or more [Quake Config]";
    // With the Windows engine, the add-on's gamex86.dll must be in eraser.
    QTest::newRow("missing gamex86.dll")
        << "no dll"
        << "error: C:\\Quake2\\eraser\\gamex86.dll is missing, so the game cannot load the add-on "
           "[Quake Config]";
    // Removing baseq2's pak0.pak also takes base1 from the rotation and the female model from
    // Blade, so three findings follow.
    QTest::newRow("missing pak0.pak of baseq2")
        << "no pak0"
        << "error: C:\\Quake2\\baseq2\\pak0.pak is missing: it holds the game's own data "
           "[Quake Config]\n"
           "warning: maps.txt line 2: map base1 is not installed, so the rotation stops there "
           "[Map Cycle]\n"
           "warning: Bot \"Blade\" (bots.cfg line 3): model female is not installed (no "
           "baseq2\\players\\female) [Bot Config]";
    // pak2.pak is rewritten with two entries and 10 bytes cut from its end; as the reason shows,
    // the cut falls inside the directory.
    QTest::newRow("truncated pak")
        << "truncated pak"
        << "error: C:\\Quake2\\eraser\\pak2.pak is cut short: its directory ends past the end "
           "of the file [Quake Config]";
    // The rig's 32-bit quake2.exe with a runner that cannot run 32-bit programs.
    QTest::newRow("32-bit exe with no 32-bit Wine")
        << "no wine32"
        << "error: C:\\Quake2\\quake2.exe is a 32-bit program, and \"wine\" cannot run 32-bit "
           "programs: install the 32-bit part of Wine (on Debian and Ubuntu, as root: dpkg "
           "--add-architecture i386 && apt-get update && apt-get install wine32:i386) [Quake Config]";
    // A 64-bit program, written for this row, needs no 32-bit Wine.
    QTest::newRow("64-bit exe with no 32-bit Wine") << "64-bit exe"
                                                    << "";
    QTest::newRow("runner missing") << "no runner"
                                    << "error: \"wine\", the program that runs the game, is not installed "
                                       "[Quake Config]";
    // Capture the flag with only the first red bot ticked leaves the blue side empty.
    QTest::newRow("capture the flag with an empty side")
        << "ctf"
        << "warning: Capture the flag: no bot is chosen for the blue team [Game Style]";
    // Teamplay is on, but no team is chosen either to join or to add.
    QTest::newRow("teamplay with no team")
        << "teamplay"
        << "warning: Teamplay: no team is chosen to join or to add [Game Style]";
}

// Builds a clean rig and applies the row's defect. It then recomposes unless the defect edited the
// command line itself, and compares the findings.
void MatchCheckTest::eachDefectGivesItsFinding() {
    QFETCH(QString, defect);
    QFETCH(QString, expected);
    CheckRig rig;
    Main_Form& f = rig.f;
    // The composed line of the clean rig. It serves both as the text that command-line defects
    // edit and as the test, afterwards, of whether a defect changed the line.
    const QString line = f.CommLine_Text.text();
    // "play long " is ten characters, so mid(10) is the long name; the stored Maps setting maps it
    // to q2dm9, and the list shows it.
    if (defect.startsWith(QLatin1String("play long "))) {
        f.LMap_Option.setValue(true);
        rig.store.Save_Setting(QStringLiteral("Maps"), defect.mid(10), QStringLiteral("q2dm9"));
        rig.showMaps({defect.mid(10)}, 0);
    } else if (defect.startsWith(QLatin1String("play "))) {
        // mid(5) drops "play ", leaving the code to show in the map list.
        rig.showMaps({defect.mid(5)}, 0);
    } else if (defect == QLatin1String("rotation split")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"), "q2dm1\r\nbase1.bsp\r\n");
    } else if (defect == QLatin1String("rotation comment")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"),
                    "# our rotation: base9 is not ours\r\nq2dm1 base1 # base9\r\n");
    } else if (defect == QLatin1String("rotation overrun")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"),
                    "q2dm1\r\n" + QByteArray(64, 'q') + "\r\n");
    } else if (defect == QLatin1String("rotation")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\maps.txt"), "q2dm1\r\nq2dm8\r\n");
    } else if (defect == QLatin1String("model")) {
        rig.writeBots(
            {"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Blade\" \"hunter/athena\" 1 2 3 7 0 0 20"});
    } else if (defect == QLatin1String("skin")) {
        rig.writeBots(
            {"\"Ranger\" \"male/viper\" 1 2 3 4 0 0 20", "\"Blade\" \"female/athena\" 1 2 3 7 0 0 20"});
    } else if (defect == QLatin1String("semicolon")) {
        rig.writeBots(
            {"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Ja;ck\" \"female/athena\" 1 2 3 7 0 0 20"});
        // Both bots are ticked to spawn, so their names, one with ";" and one with a blank, are
        // part of the match.
        chooseBots(rig, {QStringLiteral("Ranger"), QStringLiteral("Ja;ck")});
    } else if (defect == QLatin1String("detroit")) {
        rig.writeBots({"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20",
                       "\"Detroit 2098\" \"female/athena\" 1 2 3 7 0 0 20"});
        chooseBots(rig, {QStringLiteral("Ranger"), QStringLiteral("Detroit 2098")});
    } else if (defect == QLatin1String("broken bot")) {
        rig.writeBots({"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Blade"});
    } else if (defect == QLatin1String("memberless team")) {
        rig.writeBots(
            {"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Blade\" \"female/athena\" 1 2 3 7 0 0 20"},
            {"\"Red\" \"R\" \"male/grunt\" [\"Ranger\"]", "\"Blue\" \"B\" \"female/athena\""});
    } else if (defect == QLatin1String("65 teams") || defect == QLatin1String("team of 33")) {
        QStringList teams;
        if (defect == QLatin1String("65 teams")) {
            for (int i = 0; i < 65; ++i)
                teams.append(QStringLiteral("\"T%1\" \"T\" \"male/grunt\" [\"Ranger\"]").arg(i));
        } else {
            QStringList members;
            for (int i = 0; i < 33; ++i)
                members.append(QStringLiteral("\"Ranger\""));
            // A single "Horde" line with 33 quoted Ranger members joined by blanks.
            teams.append(QStringLiteral("\"Horde\" \"H\" \"male/grunt\" [%1]").arg(members.join(u' ')));
        }
        rig.writeBots(
            {"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Blade\" \"female/athena\" 1 2 3 7 0 0 20"},
            teams);
    } else if (defect.startsWith(QLatin1String("65 view weapons"))) {
        // bots.cfg is written by hand here because writeBots puts [view weapons] last with nothing
        // after it.
        QStringList lines{QStringLiteral("[bots]"),
                          QStringLiteral("\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20"),
                          QStringLiteral("\"Blade\" \"female/athena\" 1 2 3 7 0 0 20"),
                          QStringLiteral("[teams]"), QStringLiteral("[view weapons]")};
        for (int i = 0; i < 65; ++i)
            lines.append(QStringLiteral("\"model%1\"").arg(i));
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg"),
                    lines.join(QStringLiteral("\r\n")).toLatin1());
        // Reloads the bots into the window, as writeBots would.
        Get_Eraser_Bots(f);
        // View weapons are on unless the row ends in " off".
        f.UseVWep_Check.setChecked(!defect.endsWith(QLatin1String(" off")));
    } else if (defect == QLatin1String("no bots")) {
        // rig.c.host turns the game path into the host file to remove.
        QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\eraser\\bots.cfg")));
    } else if (defect == QLatin1String("9 categories")) {
        QByteArray chat;
        // Nine categories, each a header line and three phrases, so four lines apiece.
        for (int c = 0; c < 9; ++c)
            chat += "- C" + QByteArray::number(c) + "\r\nfirst\r\nsecond\r\nthird\r\n";
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), chat);
    } else if (defect == QLatin1String("stored map")) {
        // Turns SMap_Option off and stores for "The Edge" a map code that holds a blank and a
        // second command, then shows "The Edge".
        f.SMap_Option.setValue(false);
        rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"),
                               QStringLiteral("q2dm1 +exec evil"));
        rig.showMaps({QStringLiteral("The Edge")}, 0);
    } else if (defect == QLatin1String("duplicate")) {
        rig.writeBots(
            {"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Ranger\" \"female/athena\" 1 2 3 7 0 0 20"});
    } else if (defect.startsWith(QLatin1String("chat "))) {
        // mid(5) is the phrase count, 64 or 65.
        rig.writeChat(defect.mid(5).toInt());
    } else if (defect == QLatin1String("no chat")) {
        QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\eraser\\chat.txt")));
    } else if (defect == QLatin1String("fraglimit")) {
        // The composition refuses such a value; a line that holds one anyway is still caught.
        f.CommLine_Text.setText(
            QString(line).replace(QStringLiteral("+fraglimit 0"), QStringLiteral("+fraglimit -1")));
    } else if (defect.endsWith(QLatin1String(" arguments"))) {
        // The program and "+map q2dm1", then "+timelimit 0" when it takes two words, and triples of "+set".
        QString text = QStringLiteral("C:\\Quake2\\quake2.exe +map q2dm1");
        // The count is the row's first word, and the program and +map q2dm1 give 3 arguments. For
        // 50, (50 − 3) % 3 = 2 adds +timelimit 0, and 47 / 3 = 15 triples follow, so 3 + 2 + 45 =
        // 50. For 51, 48 / 3 = 16 triples make 3 + 48.
        const int count = defect.section(QLatin1Char(' '), 0, 0).toInt();
        if ((count - 3) % 3 == 2)
            text += QStringLiteral(" +timelimit 0");
        for (int i = 0; i < (count - 3) / 3; ++i)
            text += QStringLiteral(" +set v%1 0").arg(i);
        // Guards that arithmetic: the game's own splitting of the text must give exactly the row's
        // count.
        QCOMPARE(Game_Arguments(text).size(), count);
        f.CommLine_Text.setText(text);
    } else if (defect == QLatin1String("set minus")) {
        // +set takes its value whatever it starts with, so this minus gives nothing.
        f.CommLine_Text.setText(QString(line).replace(QStringLiteral("+set bot_free_clients 0"),
                                                      QStringLiteral("+set bot_free_clients -1")));
    } else if (defect == QLatin1String("map minus")) {
        f.CommLine_Text.setText(
            QString(line).replace(QStringLiteral("+map q2dm1"), QStringLiteral("+map q2-dm1")));
    } else if (defect == QLatin1String("split")) {
        f.CommLine_Text.setText(QString(line).replace(QStringLiteral("+set bot_free_clients 0"),
                                                      QStringLiteral("+set bot_free_clients 1 2")));
    } else if (defect == QLatin1String("long")) {
        QString text = line;
        f.CommLine_Text.setText(text.replace(QStringLiteral("gamedir eraser"),
                                             QStringLiteral("gamedir ") + QString(128, QLatin1Char('e'))));
    } else if (defect == QLatin1String("no dll")) {
        QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll")));
    } else if (defect == QLatin1String("no pak0")) {
        QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak")));
    } else if (defect == QLatin1String("truncated pak")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\pak2.pak"),
                    makePak({"players/male/w_bfg.md2", "players/male/w_rail.md2"}).chopped(10));
    } else if (defect == QLatin1String("no wine32")) {
        // Only the host flag changes; quake2.exe stays the rig's 32-bit program.
        rig.host.runs32Bit = false;
    } else if (defect == QLatin1String("64-bit exe")) {
        rig.c.write(QStringLiteral("C:\\Quake2\\quake2.exe"), makeProgram(0x8664));
        rig.host.runs32Bit = false;
    } else if (defect == QLatin1String("no runner")) {
        // The runner wine is now reported as not installed.
        rig.host.runnerFound = false;
    } else if (defect == QLatin1String("ctf")) {
        // Capture the flag on with specific spawning; after the change of game style the map is
        // shown again.
        f.CTF_Option.setValue(true);
        f.SpawnSpecific_Option.setValue(true);
        f.RedTeam_List.setChecked(0, true);
        rig.showMaps({QStringLiteral("q2dm1")}, 0);
    } else if (defect == QLatin1String("teamplay")) {
        f.TP_Option.setValue(true);
        rig.showMaps({QStringLiteral("q2dm1")}, 0);
    } else {
        QFAIL(qPrintable(QStringLiteral("no such defect: ") + defect));
    }
    // Defects that set the command line by hand keep their line. All others recompose, so the line
    // follows the changed files and settings. A replacement that matched nothing also leaves the
    // line unchanged, and that line is then recomposed.
    if (f.CommLine_Text.text() == line)
        rig.compose();
    QCOMPARE(lines(rig.check()), expected);
}

// The same 51-argument line on each engine kind gives either one error in that engine's wording or
// no finding.
void MatchCheckTest::argumentLimitFollowsTheEngine_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows engine drops the rest")
        << int(EngineKind::Wine)
        << "error: The command line has 51 arguments, and the game keeps only the first 49 after its "
           "name: it never reads \"0\" [Quake Config]";
    QTest::newRow("Yamagi Quake II stops") << int(EngineKind::Yamagi)
                                           << "error: The command line has 51 arguments, and the game stops "
                                              "with an error above 50 [Quake Config]";
    QTest::newRow("Q2PRO reads them all") << int(EngineKind::Q2pro) << "";
}

void MatchCheckTest::argumentLimitFollowsTheEngine() {
    QFETCH(int, engine);
    QFETCH(QString, expected);
    CheckRig rig;
    // The engine is picked and composed first; the line set afterwards replaces the composed one,
    // so only the engine choice carries over.
    rig.f.Engine_Combo.pick(engine);
    rig.compose();
    // The program and "+map q2dm1", then 16 triples of "+set": 51 arguments.
    QString text = QStringLiteral("quake2 +map q2dm1");
    for (int i = 0; i < 16; ++i)
        text += QStringLiteral(" +set v%1 0").arg(i);
    rig.f.CommLine_Text.setText(text);
    QStringList about;
    // Only findings about the argument count are kept, so the Windows engine's warning about +set
    // v15 stays out of the comparison.
    for (const QString& line : lines(rig.check()).split(u'\n'))
        if (line.contains(QLatin1String(" arguments")))
            about.append(line);
    QCOMPARE(about.join(u'\n'), expected);
}

// A finding about a bot of bots.cfg names the bot, and choosing it selects that bot on Bot Config as a click
// in the list would (its settings shown); other findings leave the roster's selection alone.
void MatchCheckTest::choosingABotFindingSelectsTheBot() {
    CheckRig rig;
    Main_Form& f = rig.f;
    // Ranger is complete, Blade names the missing model hunter, and Viper the missing skin viper.
    // With map q2dm9 missing as well, the findings come as the map error first, then Blade, then
    // Viper.
    rig.writeBots({"\"Ranger\" \"male/grunt\" 1 2 3 4 0 0 20", "\"Blade\" \"hunter/athena\" 1 2 3 7 0 0 20",
                   "\"Viper\" \"male/viper\" 1 2 3 4 0 0 20"});
    // Ranger is selected first, so that any later change of selection can be seen.
    f.BotCfg_List.setListIndex(0);
    rig.showMaps({QStringLiteral("q2dm9")}, 0);
    rig.compose();
    const QList<Finding> findings = rig.check();
    QStringList bots;
    for (const Finding& finding : findings)
        bots << finding.bot;
    // The map finding names no bot, so its bot field is empty.
    QCOMPARE(bots, (QStringList{QString(), QStringLiteral("Blade"), QStringLiteral("Viper")}));

    // Viper is the third bot in the list, index 2, and its settings frame is shown.
    Choose_Finding(f, findings[2]);
    QCOMPARE(f.BotCfg_List.listIndex(), 2);
    QCOMPARE(f.BotSettings_Frame.caption(), QStringLiteral("Viper Settings"));
    // The map finding names no bot, so Viper stays selected.
    Choose_Finding(f, findings[0]);
    QCOMPARE(f.BotCfg_List.listIndex(), 2);
    Choose_Finding(f, findings[1]);
    QCOMPARE(f.BotSettings_Frame.caption(), QStringLiteral("Blade Settings"));
}

void MatchCheckTest::pakDirectoryIsReadFromItsTable() {
    TempDrive drive;
    const QString path = drive.host(QStringLiteral("C:\\pak1.pak"));
    // Three names, the last of which fills all 56 bytes of an entry's name field.
    writeHostFile(path, makePak({"maps/Q2DM1.bsp", "players/male/tris.md2", QByteArray(56, 'x')}));
    const PakDirectory pak = Read_Pak_Directory(path);
    QCOMPARE(pak.error, QString());
    QCOMPARE(pak.entries, 3);
    // Found whatever the case; a name that fills its 56 bytes has no terminating zero and is read whole.
    QVERIFY(pak.contains("maps/q2dm1.bsp"));
    QVERIFY(pak.contains("players/male/tris.md2"));
    QVERIFY(pak.contains(QByteArray(56, 'x')));
    QVERIFY(!pak.contains("maps/q2dm2.bsp"));
}

void MatchCheckTest::brokenPaksGiveAReasonNotACrash_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // In the pak header, bytes 4 to 7 hold the directory offset and bytes 8 to 11 its length, with
    // one 64-byte entry per file. Each damaged copy below changes one of these fields.
    const QByteArray whole = makePak({"maps/q2dm1.bsp", "maps/q2dm2.bsp"});
    QByteArray negative = whole;
    // A directory length of -64.
    qToLittleEndian<qint32>(-64, negative.data() + 8);
    QByteArray ragged = whole;
    // A length of 100, which is not a whole number of 64-byte entries.
    qToLittleEndian<qint32>(100, ragged.data() + 8);
    QByteArray huge = whole;
    // An offset far past the end of this small file.
    qToLittleEndian<qint32>(0x7fffff00, huge.data() + 4);
    // A 12-byte header whose directory starts right after it, at offset 12, and holds 4097 zeroed
    // entries, one more than the 4096 the message names.
    QByteArray many("PACK");
    many.append(QByteArray(8, '\0'));
    qToLittleEndian<qint32>(12, many.data() + 4);
    qToLittleEndian<qint32>(4097 * 64, many.data() + 8);
    many.append(QByteArray(4097 * 64, '\0'));

    // An empty file already fails the test for "PACK".
    QTest::newRow("empty") << QByteArray() << "is not a pak file (it does not begin with \"PACK\")";
    QTest::newRow("another format") << QByteArray("PK\3\4 a zip file")
                                    << "is not a pak file (it does not begin "
                                       "with \"PACK\")";
    // The string stops at its first NUL, leaving fewer than the 12 bytes of a header.
    QTest::newRow("header cut short")
        << QByteArray("PACK\x0c\0\0") << "is cut short: it ends inside its header";
    // One byte short of the whole pak; since the directory ends where the file ends, it now runs
    // past the end.
    QTest::newRow("directory cut short")
        << whole.chopped(1) << "is cut short: its directory ends past the end of the file";
    QTest::newRow("negative length") << negative << "is damaged: its header gives no valid directory";
    QTest::newRow("length not whole entries") << ragged << "is damaged: its header gives no valid directory";
    QTest::newRow("offset past the end")
        << huge << "is cut short: its directory ends past the end of the file";
    QTest::newRow("4097 entries") << many << "holds 4097 files, and the game stops with an error above 4096";
}

void MatchCheckTest::brokenPaksGiveAReasonNotACrash() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    TempDrive drive;
    const QString path = drive.host(QStringLiteral("C:\\pak0.pak"));
    writeHostFile(path, bytes);
    const PakDirectory pak = Read_Pak_Directory(path);
    QCOMPARE(pak.error, error);
    // Every failure reports no entries, so no partial directory is used.
    QCOMPARE(pak.entries, 0);
}

void MatchCheckTest::secondCheckReadsOnlyWhatChanged() {
    CheckRig rig;
    QCOMPARE(lines(rig.check()), QString());
    // cold counts the reads of a first check; a second check of the unchanged folder must add
    // none.
    const int cold = rig.cache.reads();
    QVERIFY(cold > 0);
    QCOMPARE(lines(rig.check()), QString());
    QCOMPARE(rig.cache.reads(), cold);

    // A pak replaced by one without the rotation's map: only that pak is read again, and its loss is seen.
    rig.c.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"),
                makePak({"maps/base2.bsp", "players/female/tris.md2", "players/female/athena.pcx"}));
    QCOMPARE(
        lines(rig.check()),
        QStringLiteral("warning: maps.txt line 2: map base1 is not installed, so the rotation stops there "
                       "[Map Cycle]"));
    // Only the rewritten pak is read again, one read more than the first check made.
    QCOMPARE(rig.cache.reads(), cold + 1);
}

void MatchCheckTest::mapsAreFoundAsTheGalleryFindsThem_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file"); // written as a map first; "link PATH" makes a link that leads nowhere
    QTest::addColumn<bool>("installed");
    // ctf1 is only in eraser's pak0.pak.
    QTest::newRow("only in an eraser pak") << "ctf1" << QString() << true;
    QTest::newRow("only in a baseq2 pak, named in capitals") << "BASE1" << QString() << true;
    QTest::newRow("only loose in eraser") << "eraonly"
                                          << "C:\\Quake2\\eraser\\maps\\eraonly.bsp" << true;
    // The loose file's name is in mixed case, yet the code mixed still finds it.
    QTest::newRow("loose in baseq2, spelled otherwise") << "mixed"
                                                        << "C:\\Quake2\\baseq2\\maps\\Mixed.BSP" << true;
    QTest::newRow("in a folder of maps") << "dm/arena"
                                         << "C:\\Quake2\\baseq2\\maps\\dm\\arena.bsp" << true;
    // The link exists, but its target nowhere.bsp does not, so the map counts as missing.
    QTest::newRow("a link that leads nowhere") << "ghost"
                                               << "link C:\\Quake2\\eraser\\maps\\ghost.bsp" << false;
    QTest::newRow("missing") << "q2dm9" << QString() << false;
}

// "Map ... is not installed" holds exactly for the maps the map gallery does not list.
void MatchCheckTest::mapsAreFoundAsTheGalleryFindsThem() {
    QFETCH(QString, code);
    QFETCH(QString, file);
    QFETCH(bool, installed);
    CheckRig rig;
    // mid(5) drops "link ". The maps folder is made first because eraser has none, and QFile::link
    // takes the target first, then the path of the link.
    if (file.startsWith(QLatin1String("link "))) {
        rig.c.mkdir(QStringLiteral("C:\\Quake2\\eraser\\maps"));
        QVERIFY(QFile::link(rig.c.host(QStringLiteral("C:\\Quake2\\nowhere.bsp")), rig.c.host(file.mid(5))));
    } else if (!file.isEmpty())
        rig.c.write(file, "IBSP");
    // Shows the code as the map to play and recomposes the line.
    rig.showMaps({code}, 0);
    rig.compose();
    const QString missing =
        QStringLiteral("error: Map %1 is not installed: no maps\\%1.bsp in baseq2 or eraser, "
                       "loose or in the game's data files [Game Config]")
            .arg(code);
    QCOMPARE(lines(rig.check()), installed ? QString() : missing);
    if (code.contains(QLatin1Char('/')))
        return; // the gallery lists the maps of maps\ itself
    // The gallery scans the host folder of C:\Quake2 by itself; its codes are in lower case, so
    // the row's code is lowered for the comparison.
    Map_Finder gallery;
    const Game_Maps& found = gallery.find(rig.c.host(QStringLiteral("C:\\Quake2")));
    const bool listed = std::any_of(found.maps.cbegin(), found.maps.cend(),
                                    [&](const Found_Map& map) { return map.code == code.toLower(); });
    QCOMPARE(listed, installed);
}

void MatchCheckTest::summaryCountsProblemsAndWarnings_data() {
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("summary");
    QTest::newRow("none") << 0 << 0 << "Ready";
    QTest::newRow("one problem") << 1 << 0 << "1 problem";
    QTest::newRow("both") << 2 << 1 << "2 problems, 1 warning";
    QTest::newRow("warnings only") << 0 << 3 << "3 warnings";
}

void MatchCheckTest::summaryCountsProblemsAndWarnings() {
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, summary);
    QList<Finding> findings;
    // Warnings go in first and errors last, so the summary must count by severity whatever the
    // order.
    for (int i = 0; i < warnings; ++i)
        findings.append({Severity::Warning, QStringLiteral("w"), FixPage::GameConfig});
    for (int i = 0; i < errors; ++i)
        findings.append({Severity::Error, QStringLiteral("e"), FixPage::GameConfig});
    QCOMPARE(Findings_Summary(findings), summary);
    // Has_Errors holds just when there is at least one error.
    QCOMPARE(Has_Errors(findings), errors > 0);
}

// The line under the command line follows each composition; a launch with a problem asks first, with
// warnings only it does not.
void MatchCheckTest::windowLineFollowsCompositionsAndLaunchAsks() {
    // Clears any runner named in the environment, so that none is in force here; the Host setting
    // saved below names /bin/sh.
    qunsetenv("SKARNHOLD_RUNNER");
    CheckRig rig;
    Main_Form& f = rig.f;
    rig.store.Save_Setting(QStringLiteral("Host"), QStringLiteral("Runner"), QStringLiteral("/bin/sh"));
    // Once wired, the line starts empty, and only a composition fills it.
    Wire_Match_Check(f);
    QCOMPARE(f.MatchCheck_Label.caption(), QString());
    rig.compose();
    QCOMPARE(f.MatchCheck_Label.caption(), QStringLiteral("Ready"));

    // Two defects at once: the missing gamex86.dll, an error, and a 65-phrase chat category, a
    // warning.
    QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll")));
    rig.writeChat(65);
    f.FragLimit_Text.setText(QStringLiteral("5"));
    // Leaving the changed frag limit field brings a new composition, and with it a new check and
    // caption.
    f.FragLimit_Text.leave();
    QCOMPARE(f.MatchCheck_Label.caption(), QStringLiteral("1 problem, 1 warning"));
    // The first finding is the dll's, and its page is Quake Config.
    QCOMPARE(f.Match_Check->findings().first().page, FixPage::QuakeConfig);

    // With a problem present, the launch asks first, and the question lists only the error, not
    // the warning.
    f.Launch_Com.click();
    QCOMPARE(rig.dialogs.questions().size(), 1);
    QCOMPARE(rig.dialogs.questions().first().text,
             QStringLiteral(
                 "The match will not start as it is set up:\n\nC:\\Quake2\\eraser\\gamex86.dll is missing, "
                 "so the game cannot load the add-on\n\nLaunch anyway?"));
    QCOMPARE(rig.dialogs.questions().first().title, QStringLiteral("Match Check"));
    // Enter does not launch a match that will not start.
    QCOMPARE(rig.dialogs.questions().first().preferred, DefaultAnswer::No);
    // No answer was queued, and nothing starts.
    QCOMPARE(rig.starter.starts.size(), 0);
    // Answering yes launches anyway.
    rig.dialogs.answers = {true};
    f.Launch_Com.click();
    QCOMPARE(rig.starter.starts.size(), 1);

    // Put back between compositions: the launch goes by the folder as it is now.
    rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll"), makeProgram(0x14c));
    // Clears the earlier questions, so the loop below sees only those of this launch.
    rig.dialogs.clear();
    rig.dialogs.answers = {true}; // to start a second copy of the game
    // Nothing was recomposed after the dll came back, yet no Match Check question comes: the
    // launch checks the folder as it is now.
    f.Launch_Com.click();
    for (const auto& question : rig.dialogs.questions())
        QVERIFY(question.title != QLatin1String("Match Check"));
    QCOMPARE(rig.starter.starts.size(), 2);
    // The launch's own check also updates the line, and only the chat warning remains.
    QCOMPARE(f.MatchCheck_Label.caption(), QStringLiteral("1 warning"));
}

// The drive letters of the launch against the Wine prefix: one it lacks is a warning (the launch offers to
// add it), one it maps elsewhere an error (the launch refuses).
void MatchCheckTest::wineDrivesAreCheckedAsTheLaunchChecksThem() {
    // Sets up an executable shell script named wine and a Wine prefix whose dosdevices folder is
    // empty.
    CheckRig rig;
    QTemporaryDir host;
    const QString wine = host.filePath(QStringLiteral("bin/wine"));
    writeHostFile(wine, "#!/bin/sh\n");
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::ExeOwner);
    const QString prefix = host.filePath(QStringLiteral("prefix"));
    QVERIFY(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    // The runner and the prefix come from the environment; Probe_Host is called on each check, so
    // it sees them.
    qputenv("SKARNHOLD_RUNNER", wine.toLocal8Bit());
    qputenv("WINEPREFIX", prefix.toLocal8Bit());
    rig.compose();

    QCOMPARE(
        lines(Check_Match(rig.f, rig.cache, Probe_Host(rig.f))),
        QStringLiteral("warning: The Wine prefix %1 has no drive C:, which Skarnhold reads as %2. The launch "
                       "offers to add it. [Quake Config]")
            .arg(prefix, rig.c.root));

    // c: now leads to the root of the rig's drive d instead of rig.c.root, and the check reports
    // that as a conflict.
    QVERIFY(QFile::link(rig.d.root, prefix + QStringLiteral("/dosdevices/c:")));
    QCOMPARE(
        lines(Check_Match(rig.f, rig.cache, Probe_Host(rig.f))),
        QStringLiteral("error: Drive C: is %1 for Skarnhold but %2 for the Wine prefix %3. Start Skarnhold "
                       "without --drives or SKARNHOLD_DRIVES for C:, or point %3/dosdevices/c: at %1 "
                       "(winecfg, Drives). [Quake Config]")
            .arg(rig.c.root, rig.d.root, prefix));
    // Cleared so that later tests run without this runner and prefix.
    qunsetenv("SKARNHOLD_RUNNER");
    qunsetenv("WINEPREFIX");
}

QTEST_GUILESS_MAIN(MatchCheckTest)
#include "tst_match_check.moc"

void MatchCheckTest::linuxEngineNeedsItsOwnLibrary_data() {
    QTest::addColumn<QString>(
        "engine"); // the engine's file in the game folder: "x86-64", "not executable", ""
    QTest::addColumn<QString>("library");  // what eraser holds: "game.so x86-64", "game.so i386", "game.so
                                           // text", "gamex86.dll" (the Windows build only), ""
    QTest::addColumn<QString>("expected"); // ENGINE stands for the engine's host path, HOME for $HOME
    QTest::addColumn<QStringList>("home"); // files of ~/.yq2/eraser
    // Engine and library are both x86-64, and the home folder is empty: no finding.
    QTest::newRow("engine and library of one machine") << "x86-64"
                                                       << "game.so x86-64"
                                                       << "" << QStringList{};
    // Files in ~/.yq2/eraser are read before the game folder's; game.so and launcher.cfg give
    // warnings, bots.cfg does not.
    QTest::newRow("the engine's home folder comes first")
        << "x86-64"
        << "game.so x86-64"
        << "warning: HOME/.yq2/eraser/game.so is read by Yamagi Quake II before C:\\Quake2\\eraser\\game.so, "
           "so the match does not use the game folder's: remove or rename it [Quake Config]\n"
           "warning: HOME/.yq2/eraser/launcher.cfg is read by Yamagi Quake II before "
           "C:\\Quake2\\eraser\\launcher.cfg, so the match does not use the game folder's: remove or rename "
           "it [Quake Config]"
        << QStringList{"game.so", "launcher.cfg", "bots.cfg"};
    // Only gamei386.so, written as 32-bit x86, with gamex86.dll removed.
    QTest::newRow("only the add-on's Linux release of 1998")
        << "x86-64"
        << "gamei386.so"
        << "error: C:\\Quake2\\eraser holds gamei386.so, the add-on's 32-bit Linux library, which only a "
           "32-bit x86 engine loads under that name, such as id's Quake 2 3.20 for Linux (choose it as Other "
           "engine); Yamagi Quake II needs game.so [Quake Config]"
        << QStringList{};
    QTest::newRow("add-on built for Windows only")
        << "x86-64"
        << "gamex86.dll"
        << "error: C:\\Quake2\\eraser holds only gamex86.dll: the add-on is built for Windows only, and "
           "Yamagi "
           "Quake II needs its Linux library game.so [Quake Config]"
        << QStringList{};
    QTest::newRow("no library at all") << "x86-64"
                                       << ""
                                       << "error: C:\\Quake2\\eraser has no game.so, so Yamagi Quake II "
                                          "cannot load the add-on [Quake Config]"
                                       << QStringList{};
    // game.so gets the arguments of a 32-bit x86 ELF, the engine those of x86-64.
    QTest::newRow("library of another machine") << "x86-64"
                                                << "game.so i386"
                                                << "error: C:\\Quake2\\eraser\\game.so is built for 32-bit "
                                                   "x86 and Yamagi Quake II for x86-64, so the "
                                                   "engine cannot load the add-on [Quake Config]"
                                                << QStringList{};
    QTest::newRow("library that is no ELF file") << "x86-64"
                                                 << "game.so text"
                                                 << "error: C:\\Quake2\\eraser\\game.so is no Linux library, "
                                                    "so Yamagi Quake II cannot load the add-on "
                                                    "[Quake Config]"
                                                 << QStringList{};
    // The engine file is written without the owner's execute bit.
    QTest::newRow("engine not executable") << "not executable"
                                           << "game.so x86-64"
                                           << "error: ENGINE may not be run (it is not executable), so "
                                              "Yamagi Quake II cannot start [Quake Config]"
                                           << QStringList{};
    // No engine file in the folder, and none on the PATH the test sets.
    QTest::newRow("engine nowhere")
        << ""
        << "game.so x86-64"
        << "error: Yamagi Quake II (quake2) was not found in the game folder or on "
           "PATH [Quake Config]"
        << QStringList{};
}

// With a Linux engine the check asks neither for quake2.exe nor for Wine, but for the engine and the add-on's
// library that it loads, built for the same machine.
void MatchCheckTest::linuxEngineNeedsItsOwnLibrary() {
    QFETCH(QString, engine);
    QFETCH(QString, library);
    QFETCH(QString, expected);
    QFETCH(QStringList, home);
    CheckRig rig;
    // HOME is redirected into the rig's folder, and the scope guard puts it back on every exit, a
    // failed comparison included.
    const QByteArray homeBefore = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", homeBefore); });
    const QString homeDir = rig.c.dir.filePath(QStringLiteral("home"));
    qputenv("HOME", QFile::encodeName(homeDir));
    // Each listed file is written under HOME/.yq2/eraser with the content "x".
    for (const QString& file : home)
        writeHostFile(homeDir + QStringLiteral("/.yq2/eraser/") + file, "x");
    // A PATH that holds no engine, so only the game folder's counts.
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    qputenv("PATH", QFile::encodeName(rig.c.host(QStringLiteral("C:\\Quake2\\eraser"))));
    // A Linux engine needs no quake2.exe, so it is removed; the engine is written as
    // C:\Quake2\quake2 instead.
    QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\quake2.exe")));
    const QString engineFile = rig.c.host(QStringLiteral("C:\\Quake2\\quake2"));
    if (!engine.isEmpty()) {
        // Written with the same machine and class as the x86-64 library row.
        rig.c.write(QStringLiteral("C:\\Quake2\\quake2"), makeElf(62, 2));
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (engine != QLatin1String("not executable"))
            mode |= QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(engineFile, mode));
    }
    // gamex86.dll stays only for the Windows-build row; every other row removes it.
    if (library != QLatin1String("gamex86.dll"))
        QFile::remove(rig.c.host(QStringLiteral("C:\\Quake2\\eraser\\gamex86.dll")));
    const QString so = QStringLiteral("C:\\Quake2\\eraser\\game.so");
    if (library == QLatin1String("game.so x86-64"))
        rig.c.write(so, makeElf(62, 2));
    else if (library == QLatin1String("game.so i386"))
        rig.c.write(so, makeElf(3, 1));
    else if (library == QLatin1String("game.so text"))
        rig.c.write(so, "not a library");
    else if (library == QLatin1String("gamei386.so"))
        rig.c.write(QStringLiteral("C:\\Quake2\\eraser\\gamei386.so"), makeElf(3, 1));
    // The engine is picked before composing and the host probed after, so the host facts follow
    // Yamagi Quake II and the redirected HOME and PATH.
    rig.f.Engine_Combo.pick(int(EngineKind::Yamagi));
    rig.compose();
    rig.host = Probe_Host(rig.f);
    // ENGINE and HOME in the expected text are replaced by the engine's host path and the home
    // folder.
    QCOMPARE(lines(rig.check()),
             expected.replace(QStringLiteral("ENGINE"), engineFile).replace(QStringLiteral("HOME"), homeDir));
}
