/*
 * Tests how the launcher window's startup options are restored from stored texts and saved back.
 * Each Restore_* rule takes one stored text and sets the matching controls of a Main_Form built by
 * a FormFixture. openGame first gives the fixture's drive a game folder and three batch files and
 * points the form at them. Data rows pair a FormAction, which changes the form, with a FormState,
 * which renders the controls under test as one string, so a single compare shows every mismatch.
 * savedTexts runs Save_Startup_Options after a setup action and reads each key back, with "(none)"
 * as the default so that an unwritten key shows apart from a written one.
 */
#include "FormFixture.h"
#include "Main_Form.h"
#include "Persisted_Options.h"

#include <QtTest>
#include <functional>

using FormAction = std::function<void(Main_Form&)>;
using FormState = std::function<QString(Main_Form&)>;
// QFETCH can only take a std::function out of a QTest data column when the type is declared as a
// metatype, so both aliases are declared here.
Q_DECLARE_METATYPE(FormAction)
Q_DECLARE_METATYPE(FormState)

namespace {

// Section under which every startup option is saved and read in the store.
const QString Startup = QStringLiteral("Startup");

// Returns the name of the group's selected button, or "none" when nothing is selected, so expected
// strings can also check the case where no button is selected.
QString selected(const OptionGroup& group) {
    const OptionButton* b = group.selected();
    return b ? b->name() : QStringLiteral("none");
}

// The state lambdas join these "on" and "off" words to show which controls a rule enabled or
// disabled.
QString enabledText(const Control& c) {
    return c.enabled() ? QStringLiteral("on") : QStringLiteral("off");
}

// A game folder with three batch files beside it, the folder opened as the user would.
void openGame(FormFixture& fx) {
    // The folder and batch files are made before the form is pointed at them, so the
    // Batch_File.setPath call at the end lists a, b and c.
    makeGameFolder(fx.drive);
    // Each file holds "SET X=<name>\r\n", so Batch_Text shows which of the three files a rule
    // chose; for example, index 1 shows "SET X=b".
    for (const char* name : {"a", "b", "c"})
        fx.drive.write(QStringLiteral("C:\\Batch\\%1.bat").arg(QLatin1String(name)),
                       QByteArray("SET X=") + name + "\r\n");
    Main_Form& f = fx.f();
    f.Drive1.setDrive(QStringLiteral("c:"));
    f.Dir1.setPath(QStringLiteral("C:\\Quake2"));
    // This caption marks the folder check as passed; the last savedTexts row swaps it for the
    // failure caption, which makes the save write StartupDir instead of the drive and folder set
    // here.
    f.ExeFound_Label.setCaption(QStringLiteral("Correct directory"));
    f.Batch_File.setPath(QStringLiteral("C:\\Batch"), fx.fs);
}

} // namespace

// Each *_data slot fills the rows that its same-named test then runs once per row.
class PersistedOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asANumber_data();
    void asANumber();
    void emptyStoreDefaults();
    void fixedEntries();
    void restoreRules_data();
    void restoreRules();
    void savedTexts_data();
    void savedTexts();
};

// toInt16 reads a signed 16-bit number and allows blanks around it. Any other text returns the
// given default: "32768" is one past 32767 and "1 2" has a blank inside, so both give 99.
void PersistedOptionsTest::asANumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks around") << " 3 " << 3;
    QTest::newRow("signed") << "-1" << -1;
    QTest::newRow("plus") << "+4" << 4;
    QTest::newRow("lowest") << "-32768" << -32768;
    QTest::newRow("highest") << "32767" << 32767;
    QTest::newRow("too big: default") << "32768" << 99;
    QTest::newRow("too small: default") << "-32769" << 99;
    QTest::newRow("huge: default") << "99999999999999999999" << 99;
    QTest::newRow("fraction: default") << "1.5" << 99;
    QTest::newRow("exponent: default") << "1e2" << 99;
    QTest::newRow("text: default") << "abc" << 99;
    QTest::newRow("empty: default") << "" << 99;
    QTest::newRow("blank inside: default") << "1 2" << 99;
}

void PersistedOptionsTest::asANumber() {
    QFETCH(QString, text);
    QFETCH(int, value);
    // No row expects 99 as a parsed value, so a result of 99 always means the text was rejected.
    QCOMPARE(toInt16(text, 99), value);
}

// An empty store restores every option to its first-start value.
void PersistedOptionsTest::emptyStoreDefaults() {
    // With nothing stored, Read_Startup_Options leaves the drive and path texts empty. Feeding
    // every field back through its restore rule must give the values a first start shows.
    FormFixture fx;
    openGame(fx);
    Main_Form& f = fx.f();
    const Startup_Options o = Read_Startup_Options(fx.store);
    QCOMPARE((QStringList{o.Drive, o.Path, o.BatchDrive, o.BatchPath}), (QStringList{"", "", "", ""}));

    // The combos are filled first, with the fixed lists that fixedEntries checks, before any
    // restore rule sets their texts.
    Populate_BotSkill_Combo(f);
    Populate_BotNum_Combos(f);
    Populate_FreeClients_Combo(f);
    using Rule = void (*)(Main_Form&, const QString&);
    const QList<QPair<Rule, QString>> rules{{Restore_UseBot, o.UseBot},
                                            {Restore_Skill, o.Skill},
                                            {Restore_LaunchType, o.LaunchType},
                                            {Restore_Style, o.StyleOption},
                                            {Restore_Spawn, o.Spawn},
                                            {Restore_VWep, o.VWep},
                                            {Restore_DynaLearn, o.DynaLearn},
                                            {Restore_ClientInfo, o.ClientInfo},
                                            {Restore_Chat, o.Chat},
                                            {Restore_ClientCommands, o.ClientCommands},
                                            {Restore_Lag, o.Lag},
                                            {Restore_MapOption, o.MapOption},
                                            {Restore_FreeClients, o.FreeClients},
                                            {Restore_CycleMapNames, o.CycleMapNames},
                                            {Restore_BatchFileIndex, o.BatchFileIndex}};
    for (const auto& [restore, text] : rules)
        restore(f, text);
    Restore_Limits(f, o.TimeLimit, o.FragLimit);
    Restore_BotNum_Combos(f, o.DMBotEntities, o.TPBotEntities, o.CTFBotEntities);

    QCOMPARE(selected(f.Style_Group), QStringLiteral("DM_Option"));
    // Restoring style 0 also brings the deathmatch frame to the front, not just the DM_Option
    // button.
    QVERIFY(f.Deathmatch_Frame.inFront());
    QCOMPARE(selected(f.MapOption_Group), QStringLiteral("LMap_Option"));
    QCOMPARE(selected(f.CycleNames_Group), QStringLiteral("CycleShortNames_Option"));
    QCOMPARE(selected(f.Spawn_Group), QStringLiteral("SpawnRandom_Option"));
    QCOMPARE(selected(f.LaunchType_Group), QStringLiteral("ExeLaunch_Option"));
    QCOMPARE((QStringList{f.BotSkill_Combo.text(), f.DMBotNum_Combo.text(), f.TPBotNum_Combo.text(),
                          f.CTFBotNum_Combo.text(), f.FreeClients_Combo.text()}),
             (QStringList{"1", "1", "1", "1", "0"}));
    QCOMPARE((QStringList{f.TimeLimit_Text.text(), f.FragLimit_Text.text(), f.Lag_Text.text()}),
             (QStringList{"0", "0", "1"}));
    QCOMPARE((QList<int>{f.DynaLearn_Check.value(), f.ClientInfo_Check.value(), f.BotChat_Check.value(),
                         f.ClientCommands_Check.value(), f.UseVWep_Check.value()}),
             (QList<int>{1, 1, 1, 0, 0}));
    // The UseBot text restores into SavedUseBot, not into a list selection.
    QCOMPARE(f.SavedUseBot, 0);
    // openGame leaves the last of the three files, c.bat, selected, and the empty BatchFileIndex
    // text keeps that choice.
    QCOMPARE(f.Batch_File.fileName(), QStringLiteral("c.bat"));
}

void PersistedOptionsTest::fixedEntries() {
    FormFixture fx;
    Main_Form& f = fx.f();
    Populate_BotSkill_Combo(f);
    Populate_BotNum_Combos(f);
    Populate_FreeClients_Combo(f);
    QCOMPARE(f.BotSkill_Combo.items(), (QStringList{"Auto", "0", "1", "2", "3"}));
    // Builds "0" through "last" as texts; for example, range(15) gives 16 entries.
    const auto range = [](int last) {
        QStringList list;
        for (int n = 0; n <= last; ++n)
            list << QString::number(n);
        return list;
    };
    QCOMPARE(f.DMBotNum_Combo.items(), range(30));
    QCOMPARE(f.TPBotNum_Combo.items(), range(15));
    QCOMPARE(f.CTFBotNum_Combo.items(), range(15));
    // The free-client combo runs from 0 to 31, which is 32 entries, one more than the deathmatch
    // bot list.
    QCOMPARE(f.FreeClients_Combo.items(), range(31));
}

void PersistedOptionsTest::restoreRules_data() {
    QTest::addColumn<FormAction>("restore");
    QTest::addColumn<FormState>("state");
    QTest::addColumn<QString>("expected");

    // Renders the selected style button together with the first of the three frames found in
    // front, checked in this order, or "none" for each when nothing is selected.
    const FormState style = [](Main_Form& f) {
        const Frame* front = f.Deathmatch_Frame.inFront() ? &f.Deathmatch_Frame
                             : f.Teamplay_Frame.inFront() ? &f.Teamplay_Frame
                             : f.CTF_Frame.inFront()      ? &f.CTF_Frame
                                                          : nullptr;
        return selected(f.Style_Group) + QLatin1Char(' ') + (front ? front->name() : QStringLiteral("none"));
    };
    // CTF_Option being enabled stands for the capture-the-flag pack being present. The row enables
    // it or not, then restores the style text.
    const auto styleRow = [&](const char* name, const char* text, bool ctfPack, const char* expected) {
        QTest::newRow(name) << FormAction([=](Main_Form& f) {
            f.CTF_Option.setEnabled(ctfPack);
            Restore_Style(f, QString::fromLatin1(text));
        }) << style << QString::fromLatin1(expected);
    };
    styleRow("style 0", "0", true, "DM_Option Deathmatch_Frame");
    styleRow("style 1", "1", true, "TP_Option Teamplay_Frame");
    styleRow("style 2", "2", true, "CTF_Option CTF_Frame");
    // Without the pack, style 2 falls back to deathmatch instead of selecting a disabled button.
    styleRow("style 2 without the pack", "2", false, "DM_Option Deathmatch_Frame");
    // "7" parses as a number but matches no button, so no button is selected and no frame is
    // brought to the front.
    styleRow("style 7 selects nothing", "7", true, "none none");
    styleRow("style not a number: default", "two", true, "DM_Option Deathmatch_Frame");
    // 65537 does not fit in 16 bits, so toInt16 rejects it and the style falls back to deathmatch,
    // the same as for "two".
    styleRow("style beyond 16 bits: default", "65537", true, "DM_Option Deathmatch_Frame");

    // Adds a row that has its own restore action and state renderer.
    const auto rule = [](const char* name, FormAction restore, FormState state, const char* expected) {
        QTest::newRow(name) << restore << state << QString::fromLatin1(expected);
    };
    const FormState mapNames = [](Main_Form& f) {
        return selected(f.MapOption_Group) + QLatin1Char(' ') + selected(f.CycleNames_Group);
    };
    rule(
        "map names 1 1",
        [](Main_Form& f) {
            Restore_MapOption(f, "1");
            Restore_CycleMapNames(f, "1");
        },
        mapNames, "SMap_Option CycleLongNames_Option");
    rule(
        "map names 0 0",
        [](Main_Form& f) {
            Restore_MapOption(f, "0");
            Restore_CycleMapNames(f, "0");
        },
        mapNames, "LMap_Option CycleShortNames_Option");
    // A "2" changes neither group: the map option stays on long names as the window is created,
    // and the cycle-names group keeps no selection.
    rule(
        "map names 2 2 keep the window's state",
        [](Main_Form& f) {
            Restore_MapOption(f, "2");
            Restore_CycleMapNames(f, "2");
        },
        mapNames, "LMap_Option none");

    // The controls of the bots by name, then those of the bot numbers.
    const FormState spawn = [](Main_Form& f) {
        // Puts a blank before each word, so that the names and numbers parts line up with the
        // expected strings.
        const auto states = [](std::initializer_list<const Control*> controls) {
            QString text;
            for (const Control* c : controls)
                text += QLatin1Char(' ') + enabledText(*c);
            return text;
        };
        return selected(f.Spawn_Group) + QStringLiteral(" names") +
               states({&f.DMSpawn_List, &f.DMSpawn_Label, &f.RedTeam_Label, &f.BlueTeam_Label,
                       &f.RedTeam_List, &f.BlueTeam_List}) +
               QStringLiteral(" numbers") +
               states({&f.DMBotNum_Label, &f.DMBotNum_Combo, &f.CTFBotNum_Label, &f.CTFBotNum_Combo});
    };
    // Random turns off the six controls for naming bots and leaves the four bot-number controls
    // on; Specific does the reverse.
    rule(
        "spawn Random", [](Main_Form& f) { Restore_Spawn(f, "Random"); }, spawn,
        "SpawnRandom_Option names off off off off off off numbers on on on on");
    rule(
        "spawn Specific", [](Main_Form& f) { Restore_Spawn(f, "Specific"); }, spawn,
        "SpawnSpecific_Option names on on on on on on numbers off off off off");
    // Matching is case-sensitive: "random" selects neither button and leaves every control on.
    rule(
        "spawn random in lower case", [](Main_Form& f) { Restore_Spawn(f, "random"); }, spawn,
        "none names on on on on on on numbers on on on on");

    // Renders the launch button and the on or off state of the four batch controls, which are on
    // only when batch launch is chosen or nothing is.
    const FormState launch = [](Main_Form& f) {
        return selected(f.LaunchType_Group) + QLatin1Char(' ') + enabledText(f.Batch_Drive) +
               enabledText(f.Batch_Dir) + enabledText(f.Batch_File) + enabledText(f.Batch_Text);
    };
    rule(
        "launch 0", [](Main_Form& f) { Restore_LaunchType(f, "0"); }, launch,
        "ExeLaunch_Option offoffoffoff");
    rule(
        "launch 1", [](Main_Form& f) { Restore_LaunchType(f, "1"); }, launch, "BatchLaunch_Option onononon");
    rule(
        "launch 3 selects nothing", [](Main_Form& f) { Restore_LaunchType(f, "3"); }, launch,
        "none onononon");

    // Digits in the order VWep, DynaLearn, ClientInfo, Chat, ClientCommands.
    const FormState boxes = [](Main_Form& f) {
        return QStringLiteral("%1%2%3%4%5")
            .arg(f.UseVWep_Check.value())
            .arg(f.DynaLearn_Check.value())
            .arg(f.ClientInfo_Check.value())
            .arg(f.BotChat_Check.value())
            .arg(f.ClientCommands_Check.value());
    };
    // UseVWep_Check being enabled stands for the view-weapons pack being present. The same text is
    // fed to all five box rules, so one row compares how each rule reads that text.
    const auto boxRow = [&](const char* name, const char* text, bool vwepPack, const char* expected) {
        rule(
            name,
            [=](Main_Form& f) {
                f.UseVWep_Check.setEnabled(vwepPack);
                const QString t = QString::fromLatin1(text);
                Restore_VWep(f, t);
                Restore_DynaLearn(f, t);
                Restore_ClientInfo(f, t);
                Restore_Chat(f, t);
                Restore_ClientCommands(f, t);
            },
            boxes, expected);
    };
    boxRow("boxes 1", "1", true, "11111");
    boxRow("boxes 1 without the vwep pack", "1", false, "01111");
    boxRow("boxes 0", "0", true, "00000");
    // The first four boxes treat any text other than "0" as checked. Client commands are checked
    // only by "1", so "yes", "2" and "" all give 11110.
    boxRow("boxes other text", "yes", true, "11110");
    boxRow("boxes 2: not a box value for client commands", "2", true, "11110");
    boxRow("boxes empty", "", true, "11110");

    // The combos and the lag text, joined with "|" in the order the stored texts are given.
    const FormState numbers = [](Main_Form& f) {
        return QStringList{f.BotSkill_Combo.text(),  f.DMBotNum_Combo.text(),    f.TPBotNum_Combo.text(),
                           f.CTFBotNum_Combo.text(), f.FreeClients_Combo.text(), f.Lag_Text.text()}
            .join(QLatin1Char('|'));
    };
    // Stored texts of "Skill", the three bot numbers, "FreeClients" and "Lag", in that order.
    const auto combosRow = [&](const char* name, QStringList texts, const char* expected) {
        rule(
            name,
            [texts](Main_Form& f) {
                Restore_Skill(f, texts[0]);
                Restore_BotNum_Combos(f, texts[1], texts[2], texts[3]);
                Restore_FreeClients(f, texts[4]);
                Restore_Lag(f, texts[5]);
            },
            numbers, expected);
    };
    combosRow("combos as stored", {"Auto", "4", "5", "6", "7", "20"}, "Auto|4|5|6|7|20");
    // Only the TP bot number and the free clients pass through toInt16, so "007" becomes 7 and
    // "-3" stays -3. The other four fields keep "x" as it was stored.
    combosRow("combos: numbers where read as numbers", {"x", "x", "007", "x", "-3", "x"}, "x|x|7|x|-3|x");
    // The TP bot number "2.5" is rejected and becomes its default of 1, and the free clients
    // "40000" exceeds 16 bits and becomes 0. Skill, lag and the other bot numbers keep their
    // texts, even empty ones.
    combosRow("combos: other text falls back", {"", "2.5", "2.5", "2.5", "40000", ""}, "|2.5|1|2.5|0|");

    // The time limit is kept as text, while the frag limit is read as a number with a default of
    // 0. With capture the flag chosen, both limits show 0 whatever was stored.
    const FormState limits = [](Main_Form& f) {
        return f.TimeLimit_Text.text() + QLatin1Char('|') + f.FragLimit_Text.text();
    };
    rule(
        "limits in deathmatch", [](Main_Form& f) { Restore_Limits(f, "20", "25"); }, limits, "20|25");
    rule(
        "limits: time as text, frag as a number", [](Main_Form& f) { Restore_Limits(f, "2.5", "007"); },
        limits, "2.5|7");
    rule(
        "limits: frag not a number", [](Main_Form& f) { Restore_Limits(f, "abc", "abc"); }, limits, "abc|0");
    rule(
        "limits in capture the flag",
        [](Main_Form& f) {
            f.CTF_Option.setValue(true);
            Restore_Limits(f, "20", "25");
        },
        limits, "0|0");

    // In this fixture only -1 and 0 are kept; "3" and non-numeric text both restore as 0.
    const FormState useBot = [](Main_Form& f) { return QString::number(f.SavedUseBot); };
    rule(
        "use bot -1", [](Main_Form& f) { Restore_UseBot(f, "-1"); }, useBot, "-1");
    rule(
        "use bot 0", [](Main_Form& f) { Restore_UseBot(f, "0"); }, useBot, "0");
    rule(
        "use bot 3: the add-on", [](Main_Form& f) { Restore_UseBot(f, "3"); }, useBot, "0");
    rule(
        "use bot text", [](Main_Form& f) { Restore_UseBot(f, "x"); }, useBot, "0");

    // The batch directory, once entered, has selected and shown its last file before this rule runs.
    const FormState batchFile = [](Main_Form& f) {
        return QString::number(f.Batch_File.listIndex()) + QLatin1Char(' ') + f.Batch_Text.text();
    };
    const auto batchRow = [&](const char* name, const char* text, const char* expected) {
        rule(
            name,
            [=](Main_Form& f) {
                // The last file is selected first, as entering the folder does. The rows then show
                // which texts move the selection and which leave it: "-1" and "x" keep index 2,
                // and "3" is past the end, so the selection and text are cleared.
                f.Batch_File.setListIndex(f.Batch_File.count() - 1);
                Restore_BatchFileIndex(f, QString::fromLatin1(text));
            },
            batchFile, expected);
    };
    batchRow("batch file 1", "1", "1 SET X=b\r\n");
    batchRow("batch file -1: the last", "-1", "2 SET X=c\r\n");
    batchRow("batch file beyond the end: none, nothing shown", "3", "-1 ");
    batchRow("batch file text: the last", "x", "2 SET X=c\r\n");
}

// Each row gets a fresh fixture and game folder, so no row's changes to the form carry over into
// the next.
void PersistedOptionsTest::restoreRules() {
    QFETCH(FormAction, restore);
    QFETCH(FormState, state);
    QFETCH(QString, expected);
    FormFixture fx;
    openGame(fx);
    restore(fx.f());
    QCOMPARE(state(fx.f()), expected);
}

void PersistedOptionsTest::savedTexts_data() {
    QTest::addColumn<FormAction>("setup");
    QTest::addColumn<QStringList>("expected"); // "Key=text", or "Key" alone for a key not written

    // Drive and Path come from openGame. MapOption and CycleMapNames are saved as 0 even though no
    // rule here restored them.
    QTest::newRow("first start") << FormAction([](Main_Form& f) {
        Restore_Style(f, "0");
        Restore_Spawn(f, "Random");
        Restore_LaunchType(f, "0");
        Restore_Limits(f, "0", "0");
    }) << QStringList{"Drive=c:",    "Path=C:\\Quake2", "StyleOption=0", "Spawn=Random", "LaunchType=0",
                      "MapOption=0", "CycleMapNames=0", "TimeLimit=0",   "FragLimit=0"};
    // Spawn is not restored here, yet it saves as Specific, the same as in the "nothing selected"
    // row.
    QTest::newRow("every option changed") << FormAction([](Main_Form& f) {
        Restore_Style(f, "1");
        Restore_LaunchType(f, "1");
        Restore_MapOption(f, "1");
        Restore_CycleMapNames(f, "1");
        Restore_Limits(f, "20", "25");
        Restore_Lag(f, "3");
        Restore_DynaLearn(f, "0");
        Restore_ClientInfo(f, "0");
        Restore_Chat(f, "0");
        Restore_ClientCommands(f, "1");
        Restore_VWep(f, "1");
        Restore_Skill(f, "Auto");
        Restore_BotNum_Combos(f, "4", "5", "6");
        Restore_FreeClients(f, "7");
        Restore_BatchFileIndex(f, "1");
        // An entry is added only when the list is empty, so that index 0 exists and UseBot saves
        // as 0.
        if (f.UseBot_List.count() == 0)
            f.UseBot_List.addItem(QStringLiteral("Eraser Bot"));
        f.UseBot_List.setListIndex(0);
    }) << QStringList{"StyleOption=1",    "Spawn=Specific", "LaunchType=1",     "MapOption=1",
                      "CycleMapNames=1",  "TimeLimit=20",   "FragLimit=25",     "Lag=3",
                      "DynaLearn=0",      "ClientInfo=0",   "Chat=0",           "ClientCommands=1",
                      "VWep=1",           "Skill=Auto",     "DMBotEntities=4",  "TPBotEntities=5",
                      "CTFBotEntities=6", "FreeClients=7",  "BatchFileIndex=1", "UseBot=0"};
    // The limits are stored before the save while CTF_Option is chosen and both limit boxes are
    // disabled. Saving then leaves 20 and 25 in place and writes the style as 2.
    QTest::newRow("capture the flag keeps the stored limits") << FormAction([](Main_Form& f) {
        f.store.Save_Setting(Startup, QStringLiteral("TimeLimit"), QStringLiteral("20"));
        f.store.Save_Setting(Startup, QStringLiteral("FragLimit"), QStringLiteral("25"));
        f.CTF_Option.setValue(true);
        f.TimeLimit_Text.setEnabled(false);
        f.FragLimit_Text.setEnabled(false);
    }) << QStringList{"StyleOption=2", "TimeLimit=20", "FragLimit=25"};
    // The groups as the window is created: only the long map names selected.
    QTest::newRow("nothing selected")
        << FormAction([](Main_Form&) {})
        << QStringList{"StyleOption=2", "Spawn=Specific", "LaunchType=1", "CycleMapNames=0", "MapOption=0"};
    // An empty add-on list saves UseBot as -1.
    QTest::newRow("no add-on in use")
        << FormAction([](Main_Form& f) { f.UseBot_List.clear(); }) << QStringList{"UseBot=-1"};
    // Even after "1" is restored, a disabled view-weapons box saves as 0.
    QTest::newRow("view weapons without its pack stores 0") << FormAction([](Main_Form& f) {
        f.UseVWep_Check.setEnabled(false);
        Restore_VWep(f, "1");
    }) << QStringList{"VWep=0"};
    // A store from before the match report keeps its keys: off and never stored, nothing is written.
    QTest::newRow("match report off and never stored")
        << FormAction([](Main_Form& f) { Restore_MatchReport(f, QString()); })
        << QStringList{"MatchReport=(none)"};
    QTest::newRow("match report on") << FormAction([](Main_Form& f) { Restore_MatchReport(f, "1"); })
                                     << QStringList{"MatchReport=1"};
    QTest::newRow("other text leaves the match report off")
        << FormAction([](Main_Form& f) { Restore_MatchReport(f, "yes"); })
        << QStringList{"MatchReport=(none)"};
    // A stored "1" makes turning the box off write 0; compare the first match-report row, where it
    // was never stored and nothing is written.
    QTest::newRow("match report turned off") << FormAction([](Main_Form& f) {
        f.store.Save_Setting(Startup, QStringLiteral("MatchReport"), QStringLiteral("1"));
        Restore_MatchReport(f, "1");
        f.MatchReport_Check.click();
    }) << QStringList{"MatchReport=0"};
    // When the folder check failed, Drive saves as "C" and Path as the StartupDir text, not the
    // drive and folder that openGame set.
    QTest::newRow("failed folder check stores StartupDir") << FormAction([](Main_Form& f) {
        f.StartupDir = QStringLiteral("C:\\Games");
        f.ExeFound_Label.setCaption(QStringLiteral("Incorrect directory!!!"));
    }) << QStringList{"Drive=C", "Path=C:\\Games"};
}

void PersistedOptionsTest::savedTexts() {
    QFETCH(FormAction, setup);
    QFETCH(QStringList, expected);
    FormFixture fx;
    openGame(fx);
    setup(fx.f());
    // Every row must save without error before its keys are checked.
    QVERIFY(Save_Startup_Options(fx.f()).ok());
    for (const QString& entry : expected) {
        const QString key = entry.section(QLatin1Char('='), 0, 0);
        const QString text = entry.section(QLatin1Char('='), 1);
        // Comparing "key=text" strings puts the key's name into any failure message.
        QCOMPARE(key + QLatin1Char('=') + fx.store.Read_Setting(Startup, key, QStringLiteral("(none)")),
                 key + QLatin1Char('=') + text);
    }
    // No row makes the save write Version or PresetAdded.
    QCOMPARE(fx.store.Read_Setting(Startup, QStringLiteral("Version"), QStringLiteral("(none)")),
             QStringLiteral("(none)"));
    QCOMPARE(fx.store.Read_Setting(Startup, QStringLiteral("PresetAdded"), QStringLiteral("(none)")),
             QStringLiteral("(none)"));
}

// The test runs under a QCoreApplication with no GUI application object.
QTEST_GUILESS_MAIN(PersistedOptionsTest)
#include "tst_persisted_options.moc"
