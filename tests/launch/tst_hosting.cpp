/*
 * Tests hosting a match: with a ComposeRig it checks the server's command line and launcher.cfg
 * for each engine and play mode, how many places a server offers and what the window says of them,
 * and which names or passwords are refused. With a LaunchRig it checks that joining starts the
 * right client through the recorded starter, or shows a message when the game is missing.
 * initTestCase points PATH at an empty folder first, so no engine can be found through PATH and
 * engines come from what installEngine puts in the game folder.
 */
#include "Engine.h"
#include "Hosting.h"
#include "LaunchRig.h"
#include "Launching.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An executable file named `name` in the host folder, as a found engine.
void installEngine(const QString& hostFolder, const QString& name) {
    // The file needs only a shell header and the owner's execute bit to count as present; a failed
    // open ends the helper early, since QVERIFY returns from this void function.
    QFile file(hostFolder + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The match words expected after deathmatchOfFourBots: +map q2dm1 and bot_num 4 come from that
// helper, the remaining words are what a fresh rig composes without further settings.
const QString Match = QStringLiteral(
    " +skill 1 +teamplay 0 +map q2dm1 +set bot_show_connect_info 1 +set bot_allow_client_commands 0 +set "
    "bot_num 4 +dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0");
// The words that close a local line after bot_free_clients; the server rows put bot_free_clients 2
// before them and the server words after them.
const QString Tail = QStringLiteral(" +set bot_chat 1 +set bot_calc_nodes 1");

} // namespace

// Registers Play_Mode so that it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Play_Mode)

// A match hosted for friends: the server's command lines, launcher.cfg, its places, and joining a server.
class TestHosting : public QObject {
    Q_OBJECT

    QTemporaryDir emptyPath;

    // Picks a specific map, shows q2dm1 as the one map at index 0, and sets four deathmatch bots,
    // which yields the +map q2dm1 and bot_num 4 words in Match.
    static void deathmatchOfFourBots(ComposeRig& rig) {
        rig.f.SMap_Option.setValue(true);
        rig.showMaps({QStringLiteral("q2dm1")}, 0);
        rig.f.DMBotNum_Combo.setText(QStringLiteral("4"));
    }

private Q_SLOTS:
    void initTestCase() { qputenv("PATH", QFile::encodeName(emptyPath.path())); }

    // The server's line: the match, the humans' free places, the places, the port, and for a dedicated
    // server the switch; name, password and announcement in launcher.cfg.
    void serverLines_data() {
        // maxclients 7 is 4 bots, 2 humans and one spare, and bot_free_clients 2 keeps the humans'
        // places; a dedicated row differs from its listen row only by +set dedicated 1 before
        // maxclients.
        QTest::addColumn<int>("engine");
        QTest::addColumn<Play_Mode>("mode");
        QTest::addColumn<QString>("program"); // "" for the Windows game
        QTest::addColumn<QString>("servers");
        QTest::newRow("Wine, listen")
            << int(EngineKind::Wine) << Play_Mode::Listen << QString()
            << " +set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 +set "
               "maxclients 7 +set port 27910";
        QTest::newRow("Wine, dedicated")
            << int(EngineKind::Wine) << Play_Mode::Dedicated << QString()
            << " +set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 +set "
               "dedicated 1 +set maxclients 7 +set port 27910";
        QTest::newRow("Yamagi, dedicated")
            << int(EngineKind::Yamagi) << Play_Mode::Dedicated << "q2ded"
            << " +set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 "
               "+set dedicated 1 +set maxclients 7 +set port 27910";
        QTest::newRow("Q2PRO, listen")
            << int(EngineKind::Q2pro) << Play_Mode::Listen << "q2pro"
            << " +set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 +set "
               "maxclients 7 +set port 27910";
        QTest::newRow("Q2PRO, dedicated") << int(EngineKind::Q2pro) << Play_Mode::Dedicated << "q2proded"
                                          << " +set bot_free_clients 2 +set bot_chat 1 +set bot_calc_nodes 1 "
                                             "+set dedicated 1 +set maxclients 7 +set port 27910";
    }
    void serverLines() {
        QFETCH(int, engine);
        QFETCH(Play_Mode, mode);
        QFETCH(QString, program);
        QFETCH(QString, servers);
        ComposeRig rig;
        const QString folder = rig.fs.hostPath(QStringLiteral("C:\\Quake2"));
        // All four programs are installed, so whichever one the picked engine and mode call for is
        // found.
        for (const char* name : {"quake2", "q2ded", "q2pro", "q2proded"})
            installEngine(folder, QLatin1String(name));
        deathmatchOfFourBots(rig);
        rig.f.Server.mode = mode;
        rig.f.Server.name = QStringLiteral("Kit's Server");
        rig.f.Server.password = QStringLiteral("open sesame");
        // The stop key is written to launcher.cfg as rcon_password.
        rig.f.Server_Stop_Key = QStringLiteral("Key20Letters0123");
        rig.f.Engine_Combo.pick(engine);
        QCOMPARE(rig.compose().error(), QString());
        // Wine starts the Windows path with basedir in Windows form; Yamagi gives the host folder
        // by -datadir; Q2PRO gives it as both basedir and libdir.
        const QString start =
            program.isEmpty() ? QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2")
            : engine == int(EngineKind::Yamagi)
                ? folder + QLatin1Char('/') + program + QStringLiteral(" -datadir ") + folder
                : folder + QLatin1Char('/') + program + QStringLiteral(" +set basedir ") + folder +
                      QStringLiteral(" +set libdir ") + folder;
        // A server line has no +set gamedir eraser, unlike the local line in the next test, and
        // ends with the server words.
        QCOMPARE(rig.line(), start + QStringLiteral(" +set game eraser") + Match + servers);
        // Each cfg line ends in CRLF; public 0 follows from announce being left off, and the name
        // and password are written in double quotes.
        QCOMPARE(rig.cfg(),
                 QByteArray("cmd lag 1\r\nset hostname \"Kit's Server\"\r\nset password \"open "
                            "sesame\"\r\nset public 0\r\nset rcon_password \"Key20Letters0123\"\r\n"));
    }

    // Back on this computer alone, the line is the match's again.
    void playingAloneComposesTheMatch() {
        ComposeRig rig;
        deathmatchOfFourBots(rig);
        rig.f.Server.mode = Play_Mode::Listen;
        rig.f.Server.port = 27911;
        rig.f.Server.announce = true;
        rig.compose();
        // Port 27911 shows the line takes the chosen port, and announce turns public on in the
        // cfg.
        QVERIFY(rig.line().endsWith(QStringLiteral(" +set maxclients 7 +set port 27911")));
        QVERIFY(rig.cfg().contains("\r\nset public 1\r\n"));
        // Switching to Local drops every server word and the name, password and public lines;
        // gamedir eraser comes back and bot_free_clients becomes 0.
        rig.f.Server.mode = Play_Mode::Local;
        rig.compose();
        QCOMPARE(rig.line(),
                 QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set gamedir eraser "
                                "+set game eraser") +
                     Match + QStringLiteral(" +set bot_free_clients 0") + Tail);
        QCOMPARE(rig.cfg(), QByteArray("cmd lag 1\r\n"));
    }

    // maxclients holds every bot, every human and one more; the free places are the humans'.
    void slots_data() {
        // Each row's maxClients is bots + humans + 1 and its free places equal humans. Random
        // deathmatch takes the bot number from randomBots; chosen deathmatch counts the three
        // selected names, 3 + 1 + 1 = 5, and ignores randomBots 4; teamplay gives 2 × 3 = 6 from
        // TPBotNum_Combo; capture the flag gives 2 × 2 = 4 random, or 1 red + 2 blue = 3 chosen,
        // so 3 + 4 + 1 = 8.
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("humans");
        QTest::addColumn<int>("bots");
        QTest::addColumn<int>("maxClients");
        QTest::addColumn<QString>("randomBots"); // the deathmatch bot number
        QTest::addColumn<QString>("shown");      // what the Play with Friends window says of the places
        QTest::newRow("deathmatch, 4 random bots")
            << "dm" << false << 2 << 4 << 7 << "4"
            << "7: 4 bots, 2 humans and one to spare; 2 kept free for humans";
        QTest::newRow("deathmatch, 1 random bot")
            << "dm" << false << 2 << 1 << 4 << "1"
            << "4: 1 bot, 2 humans and one to spare; 2 kept free for humans";
        QTest::newRow("deathmatch, 3 chosen bots")
            << "dm" << true << 1 << 3 << 5 << "4"
            << "5: 3 bots, 1 human and one to spare; 1 kept free for humans";
        QTest::newRow("teamplay, 2 teams of 3")
            << "tp" << false << 3 << 6 << 10 << "4"
            << "10: 6 bots, 3 humans and one to spare; 3 kept free for humans";
        QTest::newRow("capture the flag, 2 per team")
            << "ctf" << false << 2 << 4 << 7 << "4"
            << "7: 4 bots, 2 humans and one to spare; 2 kept free for humans";
        QTest::newRow("capture the flag, 1 red 2 blue")
            << "ctf" << true << 4 << 3 << 8 << "4"
            << "8: 3 bots, 4 humans and one to spare; 4 kept free for humans";
    }
    void slots() {
        QFETCH(QString, style);
        QFETCH(bool, chosen);
        QFETCH(int, humans);
        QFETCH(int, bots);
        QFETCH(int, maxClients);
        QFETCH(QString, randomBots);
        QFETCH(QString, shown);
        ComposeRig rig;
        rig.f.Server.humans = humans;
        rig.f.DMBotNum_Combo.setText(randomBots);
        rig.f.CTFBotNum_Combo.setText(QStringLiteral("2"));
        rig.f.TPBotNum_Combo.setText(QStringLiteral("3"));
        const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
        // The third argument names the selected entries; the chosen rows count these rather than a
        // bot number.
        ComposeRig::fill(rig.f.DMSpawn_List, names, names);
        ComposeRig::fill(rig.f.RedTeam_List, names, {names[0]});
        ComposeRig::fill(rig.f.BlueTeam_List, names, {names[1], names[2]});
        ComposeRig::fill(rig.f.AddTeams_List, {QStringLiteral("Red"), QStringLiteral("Blue")},
                         {QStringLiteral("Red")});
        ComposeRig::fill(rig.f.JoinTeam_List, {QStringLiteral("Blue")});
        rig.f.JoinTeam_List.setListIndex(0);
        (style == QLatin1String("tp")    ? rig.f.TP_Option
         : style == QLatin1String("ctf") ? rig.f.CTF_Option
                                         : rig.f.DM_Option)
            .setValue(true);
        (chosen ? rig.f.SpawnSpecific_Option : rig.f.SpawnRandom_Option).setValue(true);
        // Match_Bots, Server_Slots_For and Server_Slots_Text read the same form, so the count, the
        // numbers and the window's sentence must agree.
        QCOMPARE(Match_Bots(rig.f), bots);
        const Server_Slots slots = Server_Slots_For(rig.f);
        QCOMPARE(slots.maxClients, maxClients);
        QCOMPARE(slots.freeClients, humans);
        QCOMPARE(Server_Slots_Text(rig.f), shown);
    }

    // A name or password the game would misread is refused, naming the value and the character; nothing is
    // written.
    void valuesThatWouldNotArriveAreRefused_data() {
        // Two failures come from launcher.cfg, where a double quote or a line break would not be
        // read back; two from the game refusing ";" and "\" in a server setting; one from a
        // character outside ASCII; and one from length, 64 characters against a limit of 63.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("quote")
            << "Kit \"the\" Server"
            << ""
            << "The server name \"Kit \"the\" Server\" cannot reach the game intact: it holds "
               "\"\"\", which the game's console would not read back as typed from "
               "launcher.cfg.";
        QTest::newRow("line break in password")
            << "Kit"
            << "a\nquit"
            << "The password \"a\nquit\" cannot reach the game intact: it "
               "holds a line break, which the game's console would not read "
               "back as typed from launcher.cfg.";
        QTest::newRow("semicolon")
            << "Kit;quit"
            << ""
            << "The server name \"Kit;quit\" cannot reach the game intact: it holds \";\", "
               "which the game refuses in a server setting.";
        QTest::newRow("backslash in password")
            << "Kit"
            << "a\\b"
            << "The password \"a\\b\" cannot reach the game intact: it holds "
               "\"\\\", which the game refuses in a server setting.";
        QTest::newRow("not ASCII") << QString::fromUtf8("Kit \xc3\xa9") << ""
                                   << QString::fromUtf8(
                                          "The server name \"Kit \xc3\xa9\" cannot reach the game "
                                          "intact: it holds \"\xc3\xa9\", which is no plain ASCII "
                                          "character the game shows as typed.");
        QTest::newRow("too long")
            << QString(64, u'k') << ""
            << "The server name \"" + QString(64, u'k') +
                   "\" cannot reach the game intact: it is 64 characters long and a server "
                   "setting holds at most 63.";
    }
    void valuesThatWouldNotArriveAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ComposeRig rig;
        // A first composition with default settings records the cfg, so the refused one can be
        // shown to leave the file unchanged.
        rig.compose();
        const QByteArray before = rig.cfg();
        rig.f.Server.mode = Play_Mode::Listen;
        rig.f.Server.name = name;
        rig.f.Server.password = password;
        // The refusal is the composition's error and also replaces the shown line after "Not
        // composed: ".
        QCOMPARE(rig.compose().error(), message);
        QCOMPARE(rig.line(), QStringLiteral("Not composed: ") + message);
        QCOMPARE(rig.cfg(), before);
    }

    // 63 characters is the longest value accepted, and blanks, ~, $, /, &, % and apostrophes pass
    // as well.
    void theLongestValueArrives() {
        QCOMPARE(Server_Value_Problem(QStringLiteral("server name"), QString(63, u'k')), QString());
        QCOMPARE(Server_Value_Problem(QStringLiteral("server name"), QStringLiteral("A ~ $ // & % 'x'")),
                 QString());
    }

    // Joining starts the client of the engine in use, on the server's address, through the launch plan.
    void joinLines_data() {
        // The Wine client runs through start /min /wait with the Windows path; for Yamagi, "@" is
        // replaced with the game folder's host path before comparing, and even with a dedicated
        // server chosen the client program quake2 is started, not q2ded.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("Wine") << int(EngineKind::Wine) << "wine"
                              << QStringList{"start", "/min",    "/wait",      "C:\\Quake2\\quake2.exe",
                                             "+set",  "basedir", "C:\\Quake2", "+set",
                                             "game",  "eraser",  "+connect",   "127.0.0.1:27911"};
        QTest::newRow("Yamagi, dedicated server chosen")
            << int(EngineKind::Yamagi) << "quake2"
            << QStringList{"-datadir", "@", "+set", "game", "eraser", "+connect", "127.0.0.1:27911"};
    }
    void joinLines() {
        QFETCH(int, engine);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        LaunchRig rig;
        const QString folder = rig.gameHost();
        installEngine(folder, QStringLiteral("quake2"));
        installEngine(folder, QStringLiteral("q2ded"));
        rig.f.Engine_Combo.pick(engine);
        rig.f.Server.mode = Play_Mode::Dedicated;
        // The line from Join_Command_Line must be the one the launch plan carries, so what the
        // player sees is what starts.
        const QString line = Join_Command_Line(rig.f, QStringLiteral("127.0.0.1:27911"));
        Join_Server(rig.f, QStringLiteral("127.0.0.1:27911"));
        QCOMPARE(rig.dialogs.messages().size(), 0);
        QCOMPARE(rig.starter.starts.size(), 1);
        const auto& start = rig.starter.starts.first();
        QCOMPARE(start.plan.commandLine, line);
        if (engine == int(EngineKind::Wine)) {
            QCOMPARE(line, QStringLiteral("C:\\Quake2\\quake2.exe +set basedir C:\\Quake2 +set game eraser "
                                          "+connect 127.0.0.1:27911"));
            // For Wine only the program's file name is compared.
            QCOMPARE(QFileInfo(start.program).fileName(), program);
        } else {
            QCOMPARE(start.program, folder + QLatin1Char('/') + program);
            // Puts the game folder's host path where the data row has "@".
            arguments.replace(1, folder);
        }
        QCOMPARE(start.arguments, arguments);
        // The start carries a log file name.
        QVERIFY(!start.logFile.isEmpty());
    }

    void joiningWithoutTheGameIsTold() {
        LaunchRig rig;
        // Removing quake2.exe from the host folder leaves the default Wine engine without its
        // game, so Join_Server starts nothing and shows one Join Error message naming the Windows
        // path.
        QFile::remove(rig.fs.hostPath(QStringLiteral("C:\\Quake2\\quake2.exe")));
        Join_Server(rig.f, QStringLiteral("127.0.0.1:27910"));
        QCOMPARE(rig.starter.starts.size(), 0);
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages()[0].text,
                 QStringLiteral("Cannot start the game: C:\\Quake2\\quake2.exe was not found."));
        QCOMPARE(rig.dialogs.messages()[0].title, QStringLiteral("Join Error"));
    }
};

QTEST_GUILESS_MAIN(TestHosting)
#include "tst_hosting.moc"
