/*
 * Qt Test cases that check the game command line and the launcher.cfg file produced by composing
 * from the window's controls and stored settings. Most tests build a fresh ComposeRig, change
 * controls or store entries, call compose(), then compare rig.line() with an expected string and
 * rig.cfg() with expected bytes. Data-driven pairs put rows in a _data slot, and the matching slot
 * fetches them; many rows carry a Setup callback that adjusts the rig before composing. Three
 * helpers are also called directly: Console_Word_Fault, Map_Name_Translator and
 * Command_Line_Builder. The expected strings show the default rig uses C:\Quake2 as the game
 * folder and writes launcher.cfg under its eraser folder.
 */
#include "ComposeRig.h"

#include <QtTest>
#include <functional>

using Setup = std::function<void(ComposeRig&)>;
// QTest::addColumn<Setup> and QFETCH(Setup, ...) need the type known to Qt's meta-type system;
// without this declaration those calls do not compile.
Q_DECLARE_METATYPE(Setup)

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExampleDeathmatch();
    void workedExampleCaptureTheFlag();
    void workedExampleTeamplay();
    void matchReportAsksForTheConsoleLogLast();
    // Qt Test runs every private slot as a test, and a slot named X_data supplies the rows for
    // slot X, which then runs once per row.
    void edgeCases_data();
    void edgeCases();
    void numberRules_data();
    void numberRules();
    void launcherCfg_data();
    void launcherCfg();
    void realReaderLineShapes_data();
    void realReaderLineShapes();
    void leftOutNamesAreShown();
    void storedValuesAreReadBack_data();
    void storedValuesAreReadBack();
    void consoleWordFaults_data();
    void consoleWordFaults();
    void noAddOn();
    void otherBotIndexDoesNothing();
    void launchButtonFollowsCommandLine();
    void launcherCfgWriteFailure_data();
    void launcherCfgWriteFailure();
    void failureClearsOnNextWrite();
    void mapNameTranslator_data();
    void mapNameTranslator();
};

// Long map name "The Edge" is stored under "Maps" as q2dm1, so "+map q2dm1" appears. The three
// stored flag values add up: 4 + 512 + 1024 = 1540, shown as "+dmflags 1540". Batch launch is off,
// so the line opens with the full path to quake2.exe.
void CommandLineTest::workedExampleDeathmatch() {
    ComposeRig rig;
    rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"), QStringLiteral("q2dm1"));
    rig.storeFlag(QStringLiteral("Weapons Stay"), QStringLiteral("4"));
    rig.storeFlag(QStringLiteral("Spawn Farthest"), QStringLiteral("512"));
    rig.storeFlag(QStringLiteral("Force Respawn"), QStringLiteral("1024"));
    rig.f.DMBotNum_Combo.setText(QStringLiteral("4"));
    rig.f.BotSkill_Combo.setText(QStringLiteral("2"));
    rig.showMaps({QStringLiteral("The Edge")}, 0);
    rig.f.TimeLimit_Text.setText(QStringLiteral("20"));
    rig.f.FragLimit_Text.setText(QStringLiteral("25"));

    // compose() returns a status; ok() is checked first, so a failed launcher.cfg write is
    // reported apart from a wrong line.
    QVERIFY(rig.compose().ok());
    QCOMPARE(
        rig.line(),
        QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                       "+skill 2 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 "
                       "+set bot_allow_client_commands 0 +set bot_num 4 +dmflags 1540 +set view_weapons 0 "
                       "+timelimit 20 +fraglimit 25 +set bot_free_clients 0 +set bot_chat 1 "
                       "+set bot_calc_nodes 1"));
    // No bots are chosen, so launcher.cfg holds only the lag line, ended by CR LF, with the
    // default lag of 1.
    QCOMPARE(rig.cfg(), QByteArray("cmd lag 1\r\n"));
}

// The worked example with the match report on: three more words at the very end, gone again when it is off.
void CommandLineTest::matchReportAsksForTheConsoleLogLast() {
    ComposeRig rig;
    rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"), QStringLiteral("q2dm1"));
    rig.showMaps({QStringLiteral("The Edge")}, 0);
    // In teamplay the bot count goes out as "+set players_per_team 4" after the frag limit, not as
    // "+set bot_num".
    rig.f.TPBotNum_Combo.setText(QStringLiteral("4"));
    rig.f.TP_Option.setValue(true);
    // The first click turns the report on and adds "+set logfile 2" after "+set bot_calc_nodes 1".
    rig.f.MatchReport_Check.click();
    QCOMPARE(
        rig.line(),
        QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                       "+skill 1 +teamplay 1 +map q2dm1 +set bot_show_connect_info 1 "
                       "+set bot_allow_client_commands 0 +dmflags 0 +set view_weapons 0 +timelimit 0 "
                       "+fraglimit 0 +set players_per_team 4 +set bot_free_clients 0 +set bot_chat 1 "
                       "+set bot_calc_nodes 1 +set logfile 2"));
    // A second click turns it off, so the line ends at bot_calc_nodes again.
    rig.f.MatchReport_Check.click();
    QVERIFY(rig.line().endsWith(QStringLiteral("+set bot_calc_nodes 1")));
}

// Batch launch names quake2.exe on its own, but basedir still gives the folder D:\Games\Quake2.
// Skill "Auto" becomes "+set bot_auto_skill 1" in place of "+skill". The flags add to 4 + 131072 =
// 131076. With short map names on, entry 1 ("q2ctf1") is the map code as it stands. The chosen
// bots go to launcher.cfg as redbots and bluebots lines, and neither bot_num nor players_per_team
// appears. The lag of 3 becomes "cmd lag 3".
void CommandLineTest::workedExampleCaptureTheFlag() {
    ComposeRig rig(QStringLiteral("D:\\Games\\Quake2"));
    rig.storeFlag(QStringLiteral("Weapons Stay"), QStringLiteral("4"));
    rig.storeFlag(QStringLiteral("CTF: Force Join"), QStringLiteral("131072"));
    rig.f.CTF_Option.setValue(true);
    rig.f.SpawnSpecific_Option.setValue(true);
    rig.f.BatchLaunch_Option.setValue(true);
    const QStringList bots{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    ComposeRig::fill(rig.f.RedTeam_List, bots, {QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    ComposeRig::fill(rig.f.BlueTeam_List, bots, {QStringLiteral("Charlie")});
    rig.f.BotSkill_Combo.setText(QStringLiteral("Auto"));
    rig.f.SMap_Option.setValue(true);
    rig.showMaps({QStringLiteral("q2ctf2"), QStringLiteral("q2ctf1")}, 1);
    rig.f.ClientInfo_Check.setChecked(false);
    rig.f.ClientCommands_Check.setChecked(true);
    rig.f.UseVWep_Check.setChecked(true);
    rig.f.TimeLimit_Text.setText(QStringLiteral("0"));
    rig.f.FragLimit_Text.setText(QStringLiteral("0"));
    rig.f.FreeClients_Combo.setText(QStringLiteral("2"));
    rig.f.BotChat_Check.setChecked(false);
    rig.f.Lag_Text.setText(QStringLiteral("3"));

    QVERIFY(rig.compose().ok());
    QCOMPARE(
        rig.line(),
        QStringLiteral("quake2.exe +set basedir D:\\Games\\Quake2 +set gamedir eraser +set game eraser "
                       "+set bot_auto_skill 1 +teamplay 0 +map q2ctf1 +set bot_show_connect_info 0 "
                       "+set bot_allow_client_commands 1 +dmflags 131076 +set view_weapons 1 +timelimit 0 "
                       "+fraglimit 0 +set bot_free_clients 2 +set bot_chat 0 +set bot_calc_nodes 1"));
    // launcher.cfg is read from the eraser folder under the rig's game folder, so it follows the
    // folder passed to the constructor.
    QCOMPARE(rig.d.read(QStringLiteral("D:\\Games\\Quake2\\eraser\\launcher.cfg")),
             QByteArray("cmd lag 3\r\nsv redbots Alpha Bravo\r\nsv bluebots Charlie\r\n"));
}

// No maps are shown, so "+map" is followed by an empty code, which leaves two blanks. Join index 1
// selects "Blue".
void CommandLineTest::workedExampleTeamplay() {
    ComposeRig rig;
    rig.f.TP_Option.setValue(true);
    const QStringList teams{QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Green")};
    ComposeRig::fill(rig.f.JoinTeam_List, teams);
    rig.f.JoinTeam_List.setListIndex(1);
    // Checked out of list order: the file follows the list.
    ComposeRig::fill(rig.f.AddTeams_List, teams, {QStringLiteral("Green"), QStringLiteral("Red")});
    rig.f.TPBotNum_Combo.setText(QStringLiteral("4"));
    rig.f.TimeLimit_Text.setText(QStringLiteral("0"));
    rig.f.FragLimit_Text.setText(QStringLiteral("0"));

    QVERIFY(rig.compose().ok());
    QCOMPARE(rig.line(),
             QStringLiteral(
                 "C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                 "+skill 1 +teamplay 1 +map  +set bot_show_connect_info 1 +set bot_allow_client_commands 0 "
                 "+dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set players_per_team 4 "
                 "+set bot_free_clients 0 +set bot_chat 1 +set bot_calc_nodes 1"));
    // "addteam" is read once a frame, so a second one in the same run would replace the first.
    QCOMPARE(rig.cfg(), QByteArray("cmd lag 1\r\njoin Blue\r\nsv teams Red Green\r\n"));
}

// Each row composes with the given game folder and setup, then checks substrings, so a row pins
// only the part of the line it is about.
void CommandLineTest::edgeCases_data() {
    QTest::addColumn<QString>("gameDir");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("pieces");  // each appears in the command line exactly as written
    QTest::addColumn<QStringList>("missing"); // none appears

    // An empty setup leaves every control at the rig's defaults.
    const Setup none = [](ComposeRig&) {};
    // For a drive root the folder already ends in a backslash; the missing column makes sure no
    // doubled backslash is put before quake2.exe.
    QTest::newRow("drive root") << QStringLiteral("C:\\") << none
                                << QStringList{QStringLiteral(
                                       "C:\\quake2.exe +set basedir C:\\ +set gamedir eraser ")}
                                << QStringList{QStringLiteral("C:\\\\")};
    // The engine splits its command line at every blank, quotes or not: the game's own folder is its
    // default basedir, so the piece is left out.
    QTest::newRow("folder with a blank: no basedir")
        << QStringLiteral("C:\\Program Files\\Quake2") << none
        << QStringList{QStringLiteral("C:\\Program Files\\Quake2\\quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir"), QStringLiteral("\"")};
    // A character above 126, here "é", drops basedir just as a blank does, while the full path to
    // quake2.exe stays.
    QTest::newRow("folder with a letter above 126: no basedir")
        << QStringLiteral("C:\\Jeux\\Qu\u00e9bec") << none
        << QStringList{QStringLiteral("C:\\Jeux\\Qu\u00e9bec\\quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir")};
    // The engine hands "+set basedir" to its console, which ends a command at ";" and expands "$".
    QTest::newRow("folder with a semicolon: no basedir")
        << QStringLiteral("C:\\Games;Co\\Quake2") << none
        << QStringList{QStringLiteral("C:\\Games;Co\\Quake2\\quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir")};
    // "$" drops basedir for the same console reason as ";".
    QTest::newRow("folder with a dollar: no basedir")
        << QStringLiteral("C:\\Cash$Games\\Quake2") << none
        << QStringList{QStringLiteral("C:\\Cash$Games\\Quake2\\quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir")};
    // With batch launch and a blank in the folder, both the path and basedir are gone, so only
    // "quake2.exe" begins the line.
    QTest::newRow("batch launch, folder with a blank: no basedir")
        << QStringLiteral("C:\\Program Files\\Quake2")
        << Setup([](ComposeRig& r) { r.f.BatchLaunch_Option.setValue(true); })
        << QStringList{QStringLiteral("quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir")};
    // The engine empties an argument of 128 characters or more.
    const QString folder127 = QStringLiteral("C:\\") + QString(124, QLatin1Char('q'));
    QTest::newRow("folder of 127 characters keeps basedir")
        << folder127 << none
        << QStringList{QStringLiteral(" +set basedir ") + folder127 + QStringLiteral(" +set ")}
        << QStringList{};
    // One more letter gives 128, so basedir is dropped.
    QTest::newRow("folder of 128 characters: no basedir")
        << folder127 + QLatin1Char('q') << none
        << QStringList{QStringLiteral("quake2.exe +set gamedir eraser ")}
        << QStringList{QStringLiteral("basedir")};
    // The missing piece "\quake2" proves that no folder comes before the executable's name.
    QTest::newRow("batch launch names quake2.exe alone")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) { r.f.BatchLaunch_Option.setValue(true); })
        << QStringList{QStringLiteral("quake2.exe +set basedir C:\\Quake2 ")}
        << QStringList{QStringLiteral("\\quake2")};
    // With no maps shown, the code after "+map" is empty and the next piece follows after a second
    // blank.
    QTest::newRow("empty map list") << QStringLiteral("C:\\Quake2") << none
                                    << QStringList{QStringLiteral(" +map  +set bot_show_connect_info ")}
                                    << QStringList{};
    // A long name with no entry in the store translates to an empty code and does not stop
    // composition.
    QTest::newRow("long name not catalogued")
        << QStringLiteral("C:\\Quake2")
        << Setup([](ComposeRig& r) { r.showMaps({QStringLiteral("Nowhere")}, 0); })
        << QStringList{QStringLiteral(" +map  +set bot_show_connect_info ")} << QStringList{};
    // Short names skip translation: entry 1, "q2dm3", goes into the line as it is.
    QTest::newRow("short names: the entry is the code")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
               r.f.SMap_Option.setValue(true);
               r.showMaps({QStringLiteral("q2dm1"), QStringLiteral("q2dm3")}, 1);
           })
        << QStringList{QStringLiteral(" +map q2dm3 +set")} << QStringList{};
    // With chosen bots in deathmatch, "+set bot_num" is left out even when no bot is checked, so
    // dmflags follows client commands directly.
    QTest::newRow("deathmatch, chosen bots, none checked")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
               r.f.SpawnSpecific_Option.setValue(true);
               ComposeRig::fill(r.f.DMSpawn_List, {QStringLiteral("Alpha")});
           })
        << QStringList{QStringLiteral(" +set bot_allow_client_commands 0 +dmflags 0 ")}
        << QStringList{QStringLiteral("bot_num")};
    // The same holds for capture the flag: with chosen bots there is neither bot_num nor
    // players_per_team.
    QTest::newRow("capture the flag, chosen bots: no bot number")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
               r.f.CTF_Option.setValue(true);
               r.f.SpawnSpecific_Option.setValue(true);
           })
        << QStringList{QStringLiteral(" +set bot_allow_client_commands 0 +dmflags 0 ")}
        << QStringList{QStringLiteral("bot_num"), QStringLiteral("players_per_team")};
    // A box that is checked but disabled still sets view_weapons to 1; being enabled does not
    // matter.
    QTest::newRow("disabled view weapons box still counts")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
               r.f.UseVWep_Check.setChecked(true);
               r.f.UseVWep_Check.setEnabled(false);
           })
        << QStringList{QStringLiteral(" +set view_weapons 1 ")} << QStringList{};
    // Stored flag values are added whatever their key is called: 65536 + 1 = 65537.
    QTest::newRow("foreign flag key counts") << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
        r.storeFlag(QStringLiteral("Mystery"), QStringLiteral("65536"));
        r.storeFlag(QStringLiteral("No Health"), QStringLiteral("1"));
    }) << QStringList{QStringLiteral(" +dmflags 65537 ")}
                                             << QStringList{};
    // A value that does not parse adds nothing, so only 16384 is left.
    QTest::newRow("flag value that is not a number adds nothing")
        << QStringLiteral("C:\\Quake2") << Setup([](ComposeRig& r) {
               r.storeFlag(QStringLiteral("No Health"), QStringLiteral("x"));
               r.storeFlag(QStringLiteral("Quad Drop"), QStringLiteral("16384"));
           })
        << QStringList{QStringLiteral(" +dmflags 16384 ")} << QStringList{};
}

// Every row must compose ok, name quake2.exe exactly once and start launcher.cfg with the default
// lag line.
void CommandLineTest::edgeCases() {
    QFETCH(QString, gameDir);
    QFETCH(Setup, setup);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, missing);
    ComposeRig rig(gameDir);
    setup(rig);
    QVERIFY(rig.compose().ok());
    for (const QString& piece : pieces)
        QVERIFY2(rig.line().contains(piece), qPrintable(rig.line()));
    for (const QString& piece : missing)
        QVERIFY2(!rig.line().contains(piece), qPrintable(rig.line()));
    // Exactly one occurrence catches an executable name that is repeated or that leaks into
    // another piece.
    QCOMPARE(rig.line().count(QStringLiteral("quake2.exe")), 1);
    QVERIFY(rig.cfg().startsWith("cmd lag 1\r\n"));
}

void CommandLineTest::numberRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("piece"); // "" when the field's piece is absent

    const QString time = QStringLiteral("time"), frag = QStringLiteral("frag"), ctf = QStringLiteral("ctf");
    // Time limit text is read as a number, so leading zeros go: "007" becomes 7.
    QTest::newRow("time 007") << time << "007"
                              << " +timelimit 7 +fraglimit";
    QTest::newRow("time 05") << time << "05"
                             << " +timelimit 5 +fraglimit";
    // Fractions round to the nearest whole number, and halves round to the even one: 2.5 gives 2,
    // 3.5 gives 4, and 2.6 gives 3.
    QTest::newRow("time 2.5 to even") << time << "2.5"
                                      << " +timelimit 2 +fraglimit";
    QTest::newRow("time 3.5 to even") << time << "3.5"
                                      << " +timelimit 4 +fraglimit";
    QTest::newRow("time 2.6") << time << "2.6"
                              << " +timelimit 3 +fraglimit";
    // Empty text or text that does not parse (including "1.2.3") gives a time limit of 0.
    QTest::newRow("time empty") << time << ""
                                << " +timelimit 0 +fraglimit";
    QTest::newRow("time not a number") << time << "abc"
                                       << " +timelimit 0 +fraglimit";
    QTest::newRow("time 1.2.3") << time << "1.2.3"
                                << " +timelimit 0 +fraglimit";
    // The frag limit is passed on as typed, leading zeros included, but empty text still becomes
    // 0.
    QTest::newRow("frag 007 as typed") << frag << "007"
                                       << " +fraglimit 007 +set";
    QTest::newRow("frag empty") << frag << ""
                                << " +fraglimit 0 +set";
    // In capture the flag the bot number is doubled: 3 gives 6 and 1.5 gives 3.
    QTest::newRow("ctf 3") << ctf << "3"
                           << " +set bot_allow_client_commands 0 +set bot_num 6 +dmflags";
    QTest::newRow("ctf 0") << ctf << "0"
                           << " +set bot_allow_client_commands 0 +set bot_num 0 +dmflags";
    QTest::newRow("ctf 1.5") << ctf << "1.5"
                             << " +set bot_allow_client_commands 0 +set bot_num 3 +dmflags";
    // Doubling keeps any fraction: 0.25 gives 0.5.
    QTest::newRow("ctf 0.25 keeps its fraction") << ctf << "0.25"
                                                 << " +set bot_num 0.5 +dmflags";
    // 500000000000000 doubled is written out as 1000000000000000 in plain digits, with no
    // exponent.
    QTest::newRow("ctf large whole number in digits") << ctf << "500000000000000"
                                                      << " +set bot_num 1000000000000000 +dmflags";
    // Empty or non-numeric capture the flag text leaves out the bot_num piece entirely.
    QTest::newRow("ctf empty: no piece") << ctf << ""
                                         << "";
    QTest::newRow("ctf not a number: no piece") << ctf << "two"
                                                << "";
}

void CommandLineTest::numberRules() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, piece);
    ComposeRig rig;
    // Only the capture the flag row turns that style on, since its bot number box is read only in
    // that style.
    if (field == QLatin1String("ctf")) {
        rig.f.CTF_Option.setValue(true);
        rig.f.CTFBotNum_Combo.setText(text);
    } else {
        (field == QLatin1String("time") ? rig.f.TimeLimit_Text : rig.f.FragLimit_Text).setText(text);
    }
    // Only the line is checked here, not the status.
    rig.compose();
    // An empty piece means checking for absence: no bot_num, and client commands run straight into
    // "+dmflags 0".
    if (piece.isEmpty()) {
        QVERIFY2(!rig.line().contains(QStringLiteral("bot_num")), qPrintable(rig.line()));
        QVERIFY(rig.line().contains(QStringLiteral(" +set bot_allow_client_commands 0 +dmflags 0 ")));
    } else {
        QVERIFY2(rig.line().contains(piece), qPrintable(rig.line()));
    }
}

void CommandLineTest::launcherCfg_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("bytes");

    const QStringList bots{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    // With random bots in deathmatch, only the lag line is written.
    QTest::newRow("deathmatch, random") << Setup([](ComposeRig&) {}) << QByteArray("cmd lag 1\r\n");
    // Bots are checked as Charlie then Alpha, but they are written in list order, Alpha then
    // Charlie.
    QTest::newRow("deathmatch, chosen, in list order") << Setup([bots](ComposeRig& r) {
        r.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(r.f.DMSpawn_List, bots, {QStringLiteral("Charlie"), QStringLiteral("Alpha")});
    }) << QByteArray("cmd lag 1\r\nsv bots Alpha Charlie\r\n");
    // Chosen bots with none checked still write the bots line, but empty, so the file holds two CR
    // LF endings.
    QTest::newRow("deathmatch, chosen, none checked: empty second line") << Setup([bots](ComposeRig& r) {
        r.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(r.f.DMSpawn_List, bots);
    }) << QByteArray("cmd lag 1\r\n\r\n");
    // There is no join index and no checked team, so no join or teams line is written.
    QTest::newRow("teamplay, no team chosen") << Setup([](ComposeRig& r) {
        r.f.TP_Option.setValue(true);
        ComposeRig::fill(r.f.JoinTeam_List, {QStringLiteral("Red")});
        ComposeRig::fill(r.f.AddTeams_List, {QStringLiteral("Red")});
    }) << QByteArray("cmd lag 1\r\n");
    QTest::newRow("capture the flag, random")
        << Setup([](ComposeRig& r) { r.f.CTF_Option.setValue(true); }) << QByteArray("cmd lag 1\r\n");
    // Capture the flag with chosen bots writes the red and blue lines even when both are empty,
    // giving three line endings.
    QTest::newRow("capture the flag, chosen, none checked") << Setup([](ComposeRig& r) {
        r.f.CTF_Option.setValue(true);
        r.f.SpawnSpecific_Option.setValue(true);
    }) << QByteArray("cmd lag 1\r\n\r\n\r\n");
    // The red line stays in place but empty, so the blue line keeps its position as the third
    // line.
    QTest::newRow("capture the flag, blue only") << Setup([bots](ComposeRig& r) {
        r.f.CTF_Option.setValue(true);
        r.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(r.f.BlueTeam_List, bots, {QStringLiteral("Bravo")});
    }) << QByteArray("cmd lag 1\r\n\r\nsv bluebots Bravo\r\n");
    // Bots are checked in the deathmatch and red lists, but teamplay is in force, so neither list
    // is read.
    QTest::newRow("lists of the style not in force are not read") << Setup([bots](ComposeRig& r) {
        ComposeRig::fill(r.f.DMSpawn_List, bots, {QStringLiteral("Alpha")});
        ComposeRig::fill(r.f.RedTeam_List, bots, {QStringLiteral("Alpha")});
        r.f.TP_Option.setValue(true);
    }) << QByteArray("cmd lag 1\r\n");
    // Names read from bots.cfg that launcher.cfg would misread: "sv bots" turns "~" back into a blank, the
    // other lines take no "~", and a name that cannot arrive intact is left out.
    const QStringList odd{QStringLiteral("Detroit 2098"), QStringLiteral("Bob;quit"),
                          QStringLiteral("Alpha"),        QStringLiteral("Ca$h"),
                          QStringLiteral("a//b"),         QStringLiteral("Ren\u00e9e"),
                          QStringLiteral("Tilde~Bot")};
    // On the "sv bots" line a blank becomes "~" (Detroit~2098), and names holding ";", "$" or "é"
    // are quoted. "a//b" goes out unquoted, and "Tilde~Bot" is left out because "~" would come
    // back as a blank. "é" is written as the single Latin-1 byte 0xE9; the literal is split after
    // \xe9 so that the next "e" is not read as a hex digit.
    QTest::newRow("deathmatch, names the console would misread")
        << Setup([odd](ComposeRig& r) {
               r.f.SpawnSpecific_Option.setValue(true);
               ComposeRig::fill(r.f.DMSpawn_List, odd, odd);
           })
        << QByteArray("cmd lag 1\r\nsv bots Detroit~2098 \"Bob;quit\" Alpha \"Ca$h\" a//b \"Ren\xe9"
                      "e\"\r\n");
    // The redbots and bluebots lines quote a blank instead of turning it into "~", and they keep
    // "Tilde~Bot" as it is.
    QTest::newRow("capture the flag, names quoted")
        << Setup([odd](ComposeRig& r) {
               r.f.CTF_Option.setValue(true);
               r.f.SpawnSpecific_Option.setValue(true);
               ComposeRig::fill(r.f.RedTeam_List, odd, odd);
               ComposeRig::fill(r.f.BlueTeam_List, odd, {QStringLiteral("Tilde~Bot")});
           })
        << QByteArray("cmd lag 1\r\nsv redbots \"Detroit 2098\" \"Bob;quit\" Alpha \"Ca$h\" a//b \"Ren\xe9"
                      "e\" "
                      "Tilde~Bot\r\nsv bluebots Tilde~Bot\r\n");
    // A team name with a blank is quoted on the teams line, while "Red" stays bare.
    QTest::newRow("teamplay, a team with a blank is quoted") << Setup([](ComposeRig& r) {
        r.f.TP_Option.setValue(true);
        const QStringList teams{QStringLiteral("Red"), QStringLiteral("Gib Brothers")};
        ComposeRig::fill(r.f.AddTeams_List, teams, teams);
    }) << QByteArray("cmd lag 1\r\nsv teams Red \"Gib Brothers\"\r\n");
    // "join" takes its team from one word: "Red Dragons" unquoted joins a team "Red".
    QTest::newRow("teamplay, join quoted") << Setup([](ComposeRig& r) {
        r.f.TP_Option.setValue(true);
        const QStringList teams{QStringLiteral("Red Dragons"), QStringLiteral("Blue;quit")};
        ComposeRig::fill(r.f.JoinTeam_List, teams);
        r.f.JoinTeam_List.setListIndex(1);
        ComposeRig::fill(r.f.AddTeams_List, teams, teams);
    }) << QByteArray("cmd lag 1\r\njoin \"Blue;quit\"\r\nsv teams \"Red Dragons\" \"Blue;quit\"\r\n");
    // A join index is enough for the join line to appear, even when no team is checked.
    QTest::newRow("teamplay, join a team with a blank") << Setup([](ComposeRig& r) {
        r.f.TP_Option.setValue(true);
        ComposeRig::fill(r.f.JoinTeam_List, {QStringLiteral("Red Dragons")});
        r.f.JoinTeam_List.setListIndex(0);
    }) << QByteArray("cmd lag 1\r\njoin \"Red Dragons\"\r\n");
}

void CommandLineTest::launcherCfg() {
    QFETCH(Setup, setup);
    QFETCH(QByteArray, bytes);
    ComposeRig rig;
    setup(rig);
    QVERIFY(rig.compose().ok());
    QCOMPARE(rig.cfg(), bytes);
}

// The add-on runs launcher.cfg itself as console commands: every line is one of its commands, ended by CR LF.
void CommandLineTest::realReaderLineShapes_data() {
    QTest::addColumn<Setup>("setup");
    const QStringList bots{QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    const QStringList teams{QStringLiteral("Red"), QStringLiteral("Blue")};
    // Each row chooses bots or teams, so the file always has a second line to check.
    QTest::newRow("deathmatch") << Setup([bots](ComposeRig& r) {
        r.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(r.f.DMSpawn_List, bots, bots);
    });
    QTest::newRow("teamplay") << Setup([teams](ComposeRig& r) {
        r.f.TP_Option.setValue(true);
        ComposeRig::fill(r.f.JoinTeam_List, teams);
        r.f.JoinTeam_List.setListIndex(0);
        ComposeRig::fill(r.f.AddTeams_List, teams, teams);
    });
    QTest::newRow("capture the flag") << Setup([bots](ComposeRig& r) {
        r.f.CTF_Option.setValue(true);
        r.f.SpawnSpecific_Option.setValue(true);
        ComposeRig::fill(r.f.RedTeam_List, bots, {bots[0]});
        ComposeRig::fill(r.f.BlueTeam_List, bots, {bots[1]});
    });
}

void CommandLineTest::realReaderLineShapes() {
    QFETCH(Setup, setup);
    ComposeRig rig;
    // A lag other than the default makes the first-line check prove the lag box is really read.
    rig.f.Lag_Text.setText(QStringLiteral("20"));
    setup(rig);
    rig.compose();
    // Latin-1 maps each byte to one character, so a stray CR or LF byte cannot hide inside a
    // multi-byte sequence.
    const QString text = QString::fromLatin1(rig.cfg());
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // chopped(2) removes the final CR LF, so split does not add an empty last entry that the
    // pattern would reject.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    // Each line must be one known command followed by words of non-blank characters, separated by
    // single blanks.
    static const QRegularExpression command(QStringLiteral(
        R"(^(cmd lag \S+|sv bots( \S+)+|join \S+|sv teams( \S+)+|sv redbots( \S+)+|sv bluebots( \S+)+)$)"));
    QCOMPARE(lines.first(), QStringLiteral("cmd lag 20"));
    QVERIFY(lines.size() >= 2);
    for (const QString& line : lines)
        QVERIFY2(command.match(line).hasMatch(), qPrintable(line)); // also: no lone CR or LF inside a line
}

// A name is dropped when the game could not read it intact, and the notice names each dropped name
// with the offending character. Here Bob"s fails on the quote and "a b~c" on the tilde, while
// Alpha is kept.
void CommandLineTest::leftOutNamesAreShown() {
    ComposeRig rig;
    rig.f.SpawnSpecific_Option.setValue(true);
    const QStringList bots{QStringLiteral("Bob\"s"), QStringLiteral("Alpha"), QStringLiteral("a b~c")};
    ComposeRig::fill(rig.f.DMSpawn_List, bots, bots);
    QVERIFY(rig.compose().ok());
    QCOMPARE(rig.cfg(), QByteArray("cmd lag 1\r\nsv bots Alpha\r\n"));
    QCOMPARE(
        rig.f.LaunchNotice_Label.caption(),
        QStringLiteral("Left out of launcher.cfg, since the game would not read these names intact: bots "
                       "\"Bob\"s\" (\"\"\"), \"a b~c\" (\"~\")."));
    // Dropping names is not a write failure, so the write status stays empty.
    QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());

    // After switching to teamplay, the notice lists only the dropped team, under "teams".
    rig.f.TP_Option.setValue(true);
    ComposeRig::fill(rig.f.AddTeams_List, {QStringLiteral("Gib \"Brothers\"")},
                     {QStringLiteral("Gib \"Brothers\"")});
    QVERIFY(rig.compose().ok());
    QCOMPARE(
        rig.f.LaunchNotice_Label.caption(),
        QStringLiteral("Left out of launcher.cfg, since the game would not read these names intact: teams "
                       "\"Gib \"Brothers\"\" (\"\"\")."));

    // Back in deathmatch with entries 0 and 2 (the two bad names) unchecked, nothing is dropped
    // and the notice clears.
    rig.f.DM_Option.setValue(true);
    rig.f.DMSpawn_List.setChecked(0, false);
    rig.f.DMSpawn_List.setChecked(2, false);
    QVERIFY(rig.compose().ok());
    QCOMPARE(rig.f.LaunchNotice_Label.caption(), QString());
}

// Values that reach the command line from the store, which the window would never offer, are read back as
// the engine reads them: the line is refused, naming the value and the character.
void CommandLineTest::storedValuesAreReadBack_data() {
    QTest::addColumn<QString>("mapCode");
    QTest::addColumn<QString>("reason");
    // A blank in a map code would split "+map" into two engine arguments, letting "+exec evil" run
    // as a command.
    QTest::newRow("map code carrying a command")
        << "q2dm1 +exec evil"
        << "the game would not read +map as written: \"q2dm1 +exec evil\" holds a blank";
    QTest::newRow("map code with a semicolon")
        << "q2dm1;quit"
        << "the game would not read +map as written: \"q2dm1;quit\" holds \";\"";
    // A minus sign is refused as well, and the reason quotes it in the same way as ";".
    QTest::newRow("map code with a minus")
        << "q2-dm1"
        << "the game would not read +map as written: \"q2-dm1\" holds \"-\"";
    // 128 characters is one past the 127 an engine argument can hold.
    QTest::newRow("map code the engine empties")
        << QString(128, u'm')
        << QStringLiteral("the game would not read +map as written: \"%1\" holds more than "
                          "127 characters")
               .arg(QString(128, u'm'));
}

// A refused line is reported three ways: the status error, the line box text after "Not composed:
// ", and Composition_Refused.
void CommandLineTest::storedValuesAreReadBack() {
    QFETCH(QString, mapCode);
    QFETCH(QString, reason);
    ComposeRig rig;
    rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"), mapCode);
    rig.showMaps({QStringLiteral("The Edge")}, 0);
    QCOMPARE(rig.compose().error(), reason);
    QCOMPARE(rig.line(), QStringLiteral("Not composed: ") + reason);
    QCOMPARE(rig.f.Composition_Refused, reason);
}

void CommandLineTest::consoleWordFaults_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault"); // "" when the word arrives intact
    // Minus, underscore, brackets and a single slash all pass; an empty fault column means no
    // fault was found.
    QTest::newRow("plain") << "Alpha-2_[x]/y"
                           << "";
    QTest::newRow("semicolon") << "Bob;quit"
                               << ";";
    QTest::newRow("dollar") << "Ca$h"
                            << "$";
    // Two slashes form a fault as a pair; a single slash is fine.
    QTest::newRow("two slashes") << "a//b"
                                 << "//";
    QTest::newRow("double quote") << "a\"b"
                                  << "\"";
    QTest::newRow("blank") << "a b"
                           << " ";
    QTest::newRow("tab") << "a\tb"
                         << "\t";
    QTest::newRow("delete") << QStringLiteral("a\u007fb") << QStringLiteral("\u007f");
    QTest::newRow("accented") << QStringLiteral("Ren\u00e9e") << QStringLiteral("\u00e9");
    // The text is scanned in order, so "$" at index 1 is reported before ";".
    QTest::newRow("first fault counts") << "a$b;c"
                                        << "$";
}

// value_or turns the "no fault" result into an empty string, matching the rows that expect "".
void CommandLineTest::consoleWordFaults() {
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QCOMPARE(Console_Word_Fault(text).value_or(QString()), fault);
}

void CommandLineTest::noAddOn() {
    ComposeRig rig;
    QVERIFY(rig.cfgExists()); // the rig composed while setting up
    // The file is removed first, so its absence at the end proves that nothing wrote it again.
    QVERIFY(rig.fs.removeFile(rig.cfgPath()).ok());
    // With the bot list emptied, the builder clears the line, including text typed by hand, and
    // still reports ok.
    rig.f.UseBot_List.clear();
    rig.f.CommLine_Text.setText(QStringLiteral("typed by hand"));
    QVERIFY(Command_Line_Builder(rig.f, rig.f.UseBot_List.listIndex()).ok());
    QCOMPARE(rig.line(), QString());
    // Later clicks on controls do not bring back the line or the file.
    rig.f.BotChat_Check.click();
    rig.f.Flag_Check[3].click();
    QCOMPARE(rig.line(), QString());
    QVERIFY(!rig.cfgExists());
}

// A bot index of 1 leaves the typed line untouched and writes no launcher.cfg.
void CommandLineTest::otherBotIndexDoesNothing() {
    ComposeRig rig;
    rig.f.CommLine_Text.setText(QStringLiteral("typed by hand"));
    QVERIFY(rig.fs.removeFile(rig.cfgPath()).ok());
    Command_Line_Builder(rig.f, 1);
    QCOMPARE(rig.line(), QStringLiteral("typed by hand"));
    QVERIFY(!rig.cfgExists());
}

// The box's change handling runs at every composition, also when the text is the same, so the Launch button
// always follows the line shown.
void CommandLineTest::launchButtonFollowsCommandLine() {
    ComposeRig rig;
    int changes = 0;
    // The counter goes up once each time the box's Change handler runs.
    rig.f.CommLine_Text.Change = [&] { ++changes; };
    rig.compose();
    rig.compose();
    QCOMPARE(changes, 2);
    // Even an emptied line fires the handler, so the Launch button can follow it.
    rig.f.UseBot_List.clear();
    rig.compose();
    QCOMPARE(changes, 3);
    QCOMPARE(rig.line(), QString());
}

void CommandLineTest::launcherCfgWriteFailure_data() {
    QTest::addColumn<Setup>("breakIt");
    QTest::addColumn<QString>("reason");
    // Each row breaks the write in a different way; its reason is what follows "Cannot write
    // <path>: ".
    QTest::newRow("eraser folder missing") << Setup([](ComposeRig& r) {
        QDir(r.c.host(QStringLiteral("C:\\Quake2\\eraser"))).removeRecursively();
    }) << QStringLiteral("No such file or directory");
    // A folder with the file's own name makes the open fail even though the eraser folder exists.
    QTest::newRow("launcher.cfg is a folder") << Setup([](ComposeRig& r) {
        r.fs.removeFile(r.cfgPath());
        r.c.mkdir(QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg"));
    }) << QStringLiteral("Is a directory");
}

void CommandLineTest::launcherCfgWriteFailure() {
    QFETCH(Setup, breakIt);
    QFETCH(QString, reason);
    ComposeRig rig;
    breakIt(rig);
    rig.f.DMBotNum_Combo.setText(QStringLiteral("7"));
    // The write fails, but the line is still composed with the new bot number, and the label shows
    // the same error text.
    const Status status = rig.compose();
    QVERIFY(!status.ok());
    QCOMPARE(status.error(), QStringLiteral("Cannot write C:\\Quake2\\eraser\\launcher.cfg: ") + reason);
    QVERIFY(rig.line().contains(QStringLiteral(" +set bot_num 7 ")));
    QCOMPARE(rig.f.WriteStatus_Label.caption(), status.error());
}

// A failed write leaves a message in the write status, and the next successful compose must clear
// it and write the file.
void CommandLineTest::failureClearsOnNextWrite() {
    ComposeRig rig;
    const QString eraser = rig.c.host(QStringLiteral("C:\\Quake2\\eraser"));
    QDir(eraser).removeRecursively();
    QVERIFY(!rig.compose().ok());
    QVERIFY(!rig.f.WriteStatus_Label.caption().isEmpty());
    // Recreating the eraser folder is enough for the next compose to succeed.
    QDir().mkpath(eraser);
    QVERIFY(rig.compose().ok());
    QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());
    QCOMPARE(rig.cfg(), QByteArray("cmd lag 1\r\n"));
}

void CommandLineTest::mapNameTranslator_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("deathmatch only") << "The Edge"
                                     << "q2dm1";
    // "Outlands" is stored under both Maps and CTFMaps, and the CTFMaps code is returned.
    QTest::newRow("in both: capture the flag wins") << "Outlands"
                                                    << "q2ctf2";
    QTest::newRow("capture the flag only") << "McKinley"
                                           << "q2ctf4";
    // Lookup uses the exact key, so a trailing blank finds nothing and gives an empty code.
    QTest::newRow("trailing blank is another key") << "The Edge "
                                                   << "";
    QTest::newRow("unknown") << "Nowhere"
                             << "";
}

void CommandLineTest::mapNameTranslator() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    ComposeRig rig;
    rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"), QStringLiteral("q2dm1"));
    rig.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("Outlands"), QStringLiteral("q2dm9"));
    rig.store.Save_Setting(QStringLiteral("CTFMaps"), QStringLiteral("Outlands"), QStringLiteral("q2ctf2"));
    rig.store.Save_Setting(QStringLiteral("CTFMaps"), QStringLiteral("McKinley"), QStringLiteral("q2ctf4"));
    // The translator is called directly, then through compose, to show that the line uses the same
    // code.
    QCOMPARE(Map_Name_Translator(rig.f, name), code);
    rig.showMaps({name}, 0);
    rig.compose();
    QVERIFY(rig.line().contains(QStringLiteral(" +map ") + code +
                                QStringLiteral(" +set bot_show_connect_info ")));
}

// QTEST_GUILESS_MAIN supplies main with a non-GUI application object; the .moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
