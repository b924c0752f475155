/*
 * Tests the preset functions beneath the window: taking a Preset from the form or from the saved
 * setup, saving, renaming and deleting presets in a SettingsStore, restoring one through the saved
 * setup, and writing and parsing the preset file and a desktop entry. Window tests build a Rig, a
 * started headless form on one game folder with a second installation beside it, and set it up
 * through setByHand as a user would. Choosing follows the start-up path: Make_Saved_Setup writes
 * the preset over the saved setup, then Restore_Saved_Setup loads the form from it, and the result
 * must equal the same setup made by hand. File tests check exact text, line-numbered errors and
 * warnings, and a round trip on a fresh store.
 */
#include "Create_Main_Form.h"
#include "FormFixture.h"
#include "Main_Form.h"
#include "Presets.h"
#include "Startup.h"
#include "WindowsPath.h"

#include <QTest>

// One whole window setup as a data row; skill is Auto or a digit, and limits may be empty where
// their boxes are disabled.
struct Setup {
    QString folder;
    QString style; // "DM", "TP" or "CTF"
    QString skill;
    QString timeLimit, fragLimit, lag;
    QStringList flags;
    // chat is the bot-chat box; specific picks the specific spawn option instead of random.
    bool chat = true;
    bool specific = false;
};
Q_DECLARE_METATYPE(Setup)

// Presets on the headless window: saving the setup on show, choosing a preset as start-up would restore
// it, keeping presets in the store beside another running copy, and the preset file.
class PresetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choosingAPresetGivesWhatSettingItByHandGave_data();
    void choosingAPresetGivesWhatSettingItByHandGave();
    void presetWithAGoneGameFolderSaysSoAndKeepsTheRest();
    void closingAfterChoosingStoresWhatTheWindowShows();
    void saveRenameDeleteAndAnotherCopySeesThem();
    void fileTextIsTheDocumentedFormat();
    void exportThenImportOnAFreshStoreRoundTrips();
    void importRefusesBadFiles_data();
    void importRefusesBadFiles();
    void importSkipsUnknownKeysAndNamesTheirLines();
    void desktopEntryQuotesItsCommand();
};

namespace {

// The game folder that the stored Path points start-up at.
const QString Quake2 = QStringLiteral("C:\\Quake2");
// A second installation without the capture-the-flag pack.
const QString Other = QStringLiteral("C:\\Games\\Q2");

// Sets `s` as the user would: folder, style, skill, spawning, limits, latency, flags, bot chat.
void setByHand(Main_Form& form, const Setup& s) {
    form.Dir1.setPath(s.folder);
    (s.style == QLatin1String("TP")    ? form.TP_Option
     : s.style == QLatin1String("CTF") ? form.CTF_Option
                                       : form.DM_Option)
        .click();
    // Combo index 0 is Auto and skill digit n sits at n + 1, so "3" picks index 4.
    form.BotSkill_Combo.pick(s.skill == QLatin1String("Auto") ? 0 : s.skill.toInt() + 1);
    (s.specific ? form.SpawnSpecific_Option : form.SpawnRandom_Option).click();
    for (auto [box, text] :
         {std::pair{&form.TimeLimit_Text, s.timeLimit}, std::pair{&form.FragLimit_Text, s.fragLimit},
          std::pair{&form.Lag_Text, s.lag}}) {
        // Boxes that the chosen style disabled are left alone; the capture-the-flag row gives
        // empty limits for them.
        if (!box->enabled())
            continue;
        // Each box is focused, typed into and left, so anything the form does when a box is left
        // happens as it would by hand.
        form.setFocus(*box);
        box->type(text);
        box->leave();
    }
    // Clicks only the flag boxes whose state differs from the wanted list, matched by caption.
    for (int i = 0; i < form.Flag_Check.size(); ++i)
        if (form.Flag_Check[i].checked() != s.flags.contains(form.Flag_Check[i].caption()))
            form.Flag_Check[i].click();
    if (form.BotChat_Check.checked() != s.chat)
        form.BotChat_Check.click();
}

// Reads the launcher file under the form's current game folder on the fixture drive, to compare
// what the form wrote.
QByteArray launcherCfg(const FormFixture& fx) {
    return fx.drive.read(gameFilePath(fx.form->Dir1.path(), QStringLiteral("eraser\\launcher.cfg")));
}

// The stored preset; an empty one when there is none.
Preset stored(const SettingsStore& store, const QString& name) {
    return Read_Preset(store, name).value_or(Preset{});
}

// Restores a preset as start-up would: it must exist and become the saved setup before
// Restore_Saved_Setup loads it into the form.
void choose(Main_Form& form, const QString& name) {
    const std::optional<Preset> preset = Read_Preset(form.store, name);
    QVERIFY(preset);
    QVERIFY(Make_Saved_Setup(form.store, *preset).ok());
    Restore_Saved_Setup(form);
}

// Lists only the dialogs' messages(), each as "title: text".
QStringList messageLines(const RecordingDialogs& dialogs) {
    QStringList lines;
    for (const auto& m : dialogs.messages())
        lines << m.title + QStringLiteral(": ") + m.text;
    return lines;
}

// A started window on the game folder C:\Quake2, with a second installation beside it.
struct Rig {
    FormFixture fx{QStringLiteral("C:\\")};
    Rig() {
        makeGameFolder(fx.drive, Quake2);
        // The second installation is made without the capture-the-flag pack.
        makeGameFolder(fx.drive, Other, GameFolderLayout{.ctfPack = false});
        fx.store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
        fx.store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Path"), Quake2);
        Form_Load(fx.f());
        fx.dialogs.clear();
    }
    Main_Form& f() { return fx.f(); }
};

Preset samplePreset() {
    // Starts from the defaults an empty in-memory store gives, then sets folder, skill and
    // deathmatch bot count, and two flags with their values.
    Preset p = Preset_From_Saved_Setup(SettingsStore(QStringLiteral(":memory:")), QStringLiteral("Quick DM"));
    for (auto& [key, value] : p.options) {
        if (key == QLatin1String("Path"))
            value = QStringLiteral("C:\\Quake2");
        else if (key == QLatin1String("Skill"))
            value = QStringLiteral("3");
        else if (key == QLatin1String("DMBotEntities"))
            value = QStringLiteral("8");
    }
    p.flags = {{QStringLiteral("Weapons Stay"), QStringLiteral("4")},
               {QStringLiteral("CTF: Force Join"), QStringLiteral("131072")}};
    return p;
}

} // namespace

// Each row is a full setup, saved from the form, replaced by a different one and then chosen back.
void PresetsTest::choosingAPresetGivesWhatSettingItByHandGave_data() {
    QTest::addColumn<Setup>("chosen");
    QTest::newRow("deathmatch, automatic skill, limits and two flags")
        << Setup{Quake2, "DM", "Auto", "20", "30", "2", {"Weapons Stay", "Spawn Farthest"}, false, false};
    QTest::newRow("teamplay, hard bots")
        << Setup{Quake2, "TP", "3", "15", "0", "1", {"Teams by Model"}, true, true};
    QTest::newRow("capture the flag keeps the limits aside")
        << Setup{Quake2, "CTF", "2", "", "", "3", {"CTF: Force Join", "No Armour"}, true, false};
    QTest::newRow("another game folder") << Setup{Other, "DM", "0", "5", "10", "1", {}, true, false};
}

void PresetsTest::choosingAPresetGivesWhatSettingItByHandGave() {
    QFETCH(Setup, chosen);
    Rig rig;
    Main_Form& form = rig.f();
    setByHand(form, chosen);
    const QString line = form.CommLine_Text.text();
    const QByteArray cfg = launcherCfg(rig.fx);
    // The command line carries the chosen folder as the basedir setting, followed by a space.
    QVERIFY(line.contains(QStringLiteral("+set basedir ") + chosen.folder + QLatin1Char(' ')));
    QVERIFY(Save_Preset(rig.fx.store, Preset_From_Form(form, QStringLiteral("Chosen"))).ok());

    // Somewhere else entirely, then back by choosing the preset.
    setByHand(form, Setup{chosen.folder == Quake2 ? Other : Quake2,
                          "TP",
                          "1",
                          "99",
                          "77",
                          "9",
                          {"No Health", "Infinite Ammo"},
                          !chosen.chat,
                          true});
    QVERIFY(form.CommLine_Text.text() != line);
    choose(form, QStringLiteral("Chosen"));

    // The command line, the launcher file and a preset taken again from the form must all match
    // what was saved, with no message shown.
    QCOMPARE(form.CommLine_Text.text(), line);
    QCOMPARE(launcherCfg(rig.fx), cfg);
    QCOMPARE(Preset_From_Form(form, QStringLiteral("Chosen")),
             stored(rig.fx.store, QStringLiteral("Chosen")));
    QCOMPARE(messageLines(rig.fx.dialogs), QStringList());

    // A new start on the same store opens on the same match.
    auto again = Create_Main_Form(Services{rig.fx.store, rig.fx.fs, rig.fx.dialogs, rig.fx.starter});
    Form_Load(*again);
    QCOMPARE(again->CommLine_Text.text(), line);
}

void PresetsTest::presetWithAGoneGameFolderSaysSoAndKeepsTheRest() {
    Rig rig;
    Main_Form& form = rig.f();
    Preset gone = samplePreset();
    gone.name = QStringLiteral("Gone");
    for (auto& [key, value] : gone.options)
        if (key == QLatin1String("Path"))
            value = QStringLiteral("C:\\Removed");
    QVERIFY(Save_Preset(rig.fx.store, gone).ok());

    choose(form, QStringLiteral("Gone"));

    QCOMPARE(messageLines(rig.fx.dialogs), QStringList{"Path Error: Saved path no longer exists!!!"});
    QCOMPARE(form.Dir1.path(), QStringLiteral("C:\\"));
    QCOMPARE(form.ExeFound_Label.caption(), QStringLiteral("Incorrect directory!!!"));
    QCOMPARE(form.BotSkill_Combo.text(), QStringLiteral("3"));
    QCOMPARE(form.DMBotNum_Combo.text(), QStringLiteral("8"));
    // Boxes 2 and 16 come on from the sample's two flags; box 0 stays off.
    QVERIFY(form.Flag_Check[2].checked());
    QVERIFY(form.Flag_Check[16].checked());
    QVERIFY(!form.Flag_Check[0].checked());
}

// Choosing a preset changes the saved setup at once; an option then set back by hand to what start-up gave
// it must still reach the store at shut-down.
void PresetsTest::closingAfterChoosingStoresWhatTheWindowShows() {
    Rig rig;
    Main_Form& form = rig.f();
    // Start-up gave skill 1, the value the hand pick below returns to.
    QCOMPARE(form.BotSkill_Combo.text(), QStringLiteral("1"));
    QVERIFY(Save_Preset(rig.fx.store, samplePreset()).ok());
    choose(form, QStringLiteral("Quick DM"));
    QCOMPARE(rig.fx.store.Read_Setting(QStringLiteral("Startup"), QStringLiteral("Skill")),
             QStringLiteral("3"));

    form.BotSkill_Combo.pick(2); // "1", as the start gave it
    // Form_Unload must store 1 even though start-up also gave 1, because choosing already wrote 3
    // to the store; DMBotEntities keeps the preset's 8.
    Form_Unload(form);

    QCOMPARE(rig.fx.store.Read_Setting(QStringLiteral("Startup"), QStringLiteral("Skill")),
             QStringLiteral("1"));
    QCOMPARE(rig.fx.store.Read_Setting(QStringLiteral("Startup"), QStringLiteral("DMBotEntities")),
             QStringLiteral("8"));
}

void PresetsTest::saveRenameDeleteAndAnotherCopySeesThem() {
    Rig rig;
    SettingsStore& store = rig.fx.store;
    // A second handle on the same file stands for another running copy; each sees what the other
    // writes.
    SettingsStore otherCopy(store.path());
    Preset quick = samplePreset();
    Preset ctf = samplePreset();
    ctf.name = QStringLiteral("ctf Saturday");
    ctf.flags.clear();
    QVERIFY(Save_Preset(store, quick).ok());
    QVERIFY(Save_Preset(otherCopy, ctf).ok());
    QCOMPARE(Preset_Names(store), (QStringList{"ctf Saturday", "Quick DM"}));
    QCOMPARE(stored(store, QStringLiteral("ctf Saturday")), ctf);

    // Saving again replaces: a flag taken out stays out.
    quick.flags.removeFirst();
    QVERIFY(Save_Preset(store, quick).ok());
    QCOMPARE(stored(otherCopy, QStringLiteral("Quick DM")).flags, quick.flags);

    // Renaming onto an existing name and renaming a missing preset both fail with a message naming
    // the preset.
    QCOMPARE(Rename_Preset(store, QStringLiteral("Quick DM"), QStringLiteral("ctf Saturday")).error(),
             QStringLiteral("A preset \"ctf Saturday\" already exists."));
    QCOMPARE(Rename_Preset(store, QStringLiteral("Nothing"), QStringLiteral("X")).error(),
             QStringLiteral("There is no preset \"Nothing\"."));
    // Renaming through the other copy keeps options and flags and changes only the name.
    QVERIFY(Rename_Preset(otherCopy, QStringLiteral("Quick DM"), QStringLiteral("Eight hard bots")).ok());
    Preset renamed = quick;
    renamed.name = QStringLiteral("Eight hard bots");
    QCOMPARE(stored(store, QStringLiteral("Eight hard bots")), renamed);
    QCOMPARE(Preset_Names(store), (QStringList{"ctf Saturday", "Eight hard bots"}));

    // Delete returns whether it removed something, so the second delete, through the other copy,
    // returns false.
    QVERIFY(Delete_Preset(store, QStringLiteral("ctf Saturday")));
    QVERIFY(!Delete_Preset(otherCopy, QStringLiteral("ctf Saturday")));
    QCOMPARE(Preset_Names(otherCopy), QStringList{"Eight hard bots"});
    // The saved setup itself is untouched by all of it.
    QCOMPARE(store.Read_Setting(QStringLiteral("Startup"), QStringLiteral("Path")), Quake2);
}

void PresetsTest::fileTextIsTheDocumentedFormat() {
    // The exact text: a comment line, the header section with format and name, the Startup keys in
    // a fixed order with the sample's values, and the flags in the order given.
    QCOMPARE(
        QString::fromUtf8(Preset_File_Text(samplePreset())),
        QStringLiteral("# Skarnhold match preset\n"
                       "[Skarnhold Preset]\nFormat=1\nName=Quick DM\n\n"
                       "[Startup]\nDrive=\nPath=C:\\Quake2\nBatchDrive=\nBatchPath=\nBatchFileIndex=-1\n"
                       "LaunchType=0\nStyleOption=0\nMapOption=0\nCycleMapNames=0\nSkill=3\n"
                       "DMBotEntities=8\nTPBotEntities=1\nCTFBotEntities=1\nTimeLimit=0\nFragLimit=0\n"
                       "Lag=1\nChat=1\nVWep=0\nClientCommands=0\nClientInfo=1\nDynaLearn=1\nFreeClients=0\n"
                       "Spawn=Random\nUseBot=0\nPlayMode=0\nServerName=Skarnhold\nServerHumans=2\n"
                       "ServerPort=27910\nServerPublic=0\nMatchReport=0\n\n"
                       "[Deathmatch Flags]\nWeapons Stay=4\nCTF: Force Join=131072\n"));
}

void PresetsTest::exportThenImportOnAFreshStoreRoundTrips() {
    Rig rig;
    // Uses the second folder, teamplay, Auto skill, specific spawn and a name with a colon and an
    // accented letter, so quoting and UTF-8 are tested through the file.
    setByHand(rig.f(),
              Setup{Other, "TP", "Auto", "45", "5", "12", {"No Fall Damage", "Fixed FOV"}, false, true});
    const Preset saved = Preset_From_Form(rig.f(), QStringLiteral("Saturday: CTF é"));
    const QByteArray text = Preset_File_Text(saved);

    QTemporaryDir fresh;
    SettingsStore store(fresh.filePath(QStringLiteral("s.sqlite")));
    // Parsing text that Preset_File_Text produced must give no warnings, and writing the stored
    // preset again must give the same bytes.
    const auto parsed = Parse_Preset_File(text, QStringLiteral("saturday.ini"));
    QVERIFY2(parsed, qPrintable(parsed.error()));
    QCOMPARE(parsed.value().warnings, QStringList());
    QVERIFY(Save_Preset(store, parsed.value().preset).ok());
    QCOMPARE(stored(store, saved.name), saved);
    QCOMPARE(Preset_File_Text(stored(store, saved.name)), text);
}

void PresetsTest::importRefusesBadFiles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QByteArray head = "[Skarnhold Preset]\nFormat=1\nName=P\n[Startup]\n";
    QTest::newRow("skill out of range") << head + "Lag=2\nSkill=9\n"
                                        << "p.ini:6: Skill: \"9\" is not one of Auto, 0, 1, 2, 3";
    // Words after a valid skill make the whole value refused rather than cut off.
    QTest::newRow("words after the skill")
        << head + "Skill=1 +exec x.cfg\n"
        << "p.ini:5: Skill: \"1 +exec x.cfg\" is not one of Auto, 0, 1, 2, 3";
    QTest::newRow("bot number") << head + "DMBotEntities=31\n"
                                << "p.ini:5: DMBotEntities: \"31\" is not a whole number from 0 to 30";
    QTest::newRow("limit with letters")
        << head + "TimeLimit=20m\n"
        << "p.ini:5: TimeLimit: \"20m\" is not a number of one to three digits";
    QTest::newRow("spawn in other case") << head + "Spawn=random\n"
                                         << "p.ini:5: Spawn: \"random\" is not one of Random, Specific";
    // A path holding shell characters and a server name holding a semicolon are each refused
    // whole.
    QTest::newRow("folder with a command")
        << head + "Path=C:\\Q2 & del x\n"
        << "p.ini:5: Path: \"C:\\Q2 & del x\" is not a folder such as \"C:\\Quake2\"";
    QTest::newRow("server name the console would split")
        << head + "ServerName=Kit;quit\n"
        << "p.ini:5: ServerName: \"Kit;quit\" is not a server name of up to 63 plain characters without \", "
           "; "
           "or \\";
    QTest::newRow("server port") << head + "ServerPort=70000\n"
                                 << "p.ini:5: ServerPort: \"70000\" is not a whole number from 1 to 65535";
    // Each known flag accepts only its own value.
    QTest::newRow("flag value") << head + "[Deathmatch Flags]\nWeapons Stay=5\n"
                                << "p.ini:6: Weapons Stay: \"5\" is not the flag's value 4";
    // A repeated key is an error that names both of its lines.
    QTest::newRow("key twice") << head + "Lag=2\nLag=3\n"
                               << "p.ini:6: \"Lag\" is given twice (first on line 5)";
    QTest::newRow("line without a value") << head + "Lag\n"
                                          << "p.ini:5: expected KEY=VALUE or [SECTION]";
    // A Format other than 1 fails at its own line.
    QTest::newRow("newer format") << QByteArray("[Skarnhold Preset]\nFormat=2\n")
                                  << "p.ini:2: format \"2\" is not one this version reads (1)";
    QTest::newRow("no header")
        << QByteArray("[Startup]\nLag=2\n")
        << "p.ini:1: not a Skarnhold preset: no [Skarnhold Preset] section with Format=1";
    QTest::newRow("key before any section")
        << QByteArray("Lag=2\n") << "p.ini:1: a [Skarnhold Preset] line must come first";
}

void PresetsTest::importRefusesBadFiles() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const auto parsed = Parse_Preset_File(text, QStringLiteral("p.ini"));
    QVERIFY(!parsed);
    QCOMPARE(parsed.error(), error);
}

void PresetsTest::importSkipsUnknownKeysAndNamesTheirLines() {
    // A leading UTF-8 byte-order mark, a ; comment line, CRLF line ends and spaces around = are
    // all accepted.
    const auto parsed =
        Parse_Preset_File("\xEF\xBB\xBF; shared by a friend\r\n[Skarnhold Preset]\r\nFormat=1\r\n"
                          "Name = Friends\r\nAuthor=Kim\r\n[Startup]\r\nSkill = 2\r\n"
                          "Version=1.06\r\n[Window]\r\nWidth=800\r\n[Deathmatch Flags]\r\n"
                          "Quad Drop=16384\r\nLow Gravity=1\r\n",
                          QStringLiteral("f.ini"));
    QVERIFY2(parsed, qPrintable(parsed.error()));
    QCOMPARE(parsed.value().warnings,
             (QStringList{"f.ini:5: unknown key \"Author\" in [Skarnhold Preset] skipped",
                          "f.ini:8: unknown key \"Version\" in [Startup] skipped",
                          "f.ini:9: unknown section \"[Window]\" skipped",
                          "f.ini:13: unknown key \"Low Gravity\" in [Deathmatch Flags] skipped"}));
    const Preset& p = parsed.value().preset;
    QCOMPARE(p.name, QStringLiteral("Friends"));
    QCOMPARE(p.flags, (SettingPairs{{"Quad Drop", "16384"}}));
    // What the file leaves out takes its default, as a start on an empty store would.
    Preset expected =
        Preset_From_Saved_Setup(SettingsStore(QStringLiteral(":memory:")), QStringLiteral("Friends"));
    for (auto& [key, value] : expected.options)
        if (key == QLatin1String("Skill"))
            value = QStringLiteral("2");
    // Every option the file leaves out equals the default an empty store gives.
    QCOMPARE(p.options, expected.options);
}

void PresetsTest::desktopEntryQuotesItsCommand() {
    // The Exec line quotes each argument and escapes the quote, dollar and percent characters by
    // the desktop entry rules, while Name and Comment keep the text as given.
    QCOMPARE(
        QString::fromUtf8(Preset_Desktop_Entry(
            QStringLiteral("CTF \"100%\" $now"), QStringLiteral("/opt/my games/skarnhold"),
            {QStringLiteral("--preset"), QStringLiteral("CTF \"100%\" $now"), QStringLiteral("--launch")})),
        QStringLiteral(
            "[Desktop Entry]\nType=Application\nName=CTF \"100%\" $now\n"
            "Comment=Start Quake 2 with the Eraser Bot on the Skarnhold preset \"CTF \"100%\" $now\"\n"
            "Exec=\"/opt/my games/skarnhold\" \"--preset\" \"CTF \\\\\"100%%\\\\\" \\\\$now\" "
            "\"--launch\"\nTerminal=false\nCategories=Game;\n"));
    // The file name lowercases the preset name, joins its words with hyphens and drops
    // punctuation; a name with no letters or digits falls back to preset.
    QCOMPARE(Preset_Desktop_File_Name(QStringLiteral("CTF with friends: Saturday!")),
             QStringLiteral("skarnhold-ctf-with-friends-saturday.desktop"));
    QCOMPARE(Preset_Desktop_File_Name(QStringLiteral("!!")), QStringLiteral("skarnhold-preset.desktop"));
}

QTEST_GUILESS_MAIN(PresetsTest)
#include "tst_presets.moc"
