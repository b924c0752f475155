/*
 * Drives the Bot Config tab through its buttons and controls, and checks what reaches bots.cfg
 * under the eraser folder and what the recording dialogs were shown. It also checks how the list,
 * BotRoster and the settings controls stand afterwards. EditorRig loads a worked four-bot file
 * with Grunt selected, and fileOf with the bot-line constants rebuilds the exact bytes the editor
 * should write, so most checks compare the whole file. Add, Delete and Save refuse when the roster
 * shown belongs to another folder, and ask before a write that would drop unreadable lines; Add
 * also refuses when no roster is loaded.
 */
#include "BotsRig.h"
#include "Command_Line.h"
#include "Roster_Editor.h"

#include <QDir>
#include <QTest>

namespace {

// A bot line is a quoted name, a quoted model/skin, then seven numbers in the order shown() lists
// them: accuracy, aggressiveness, combat skills, weapon code, quad freak, camper, ping. The name
// column is padded to 15 characters and model/skin to 21. "Grunt" in quotes is 7, so 8 blanks
// follow; "male/grunt" in quotes is 12, so 9 follow.
const QByteArray Grunt = "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n";
const QByteArray Ironhide = "\"Ironhide\"     \"cyborg/oni911\"      4 3 5 9 1 0 50\r\n";
const QByteArray Vixen = "\"Vixen\"        \"female/jezebel\"     3 4 2 7 0 1 250\r\n";
const QByteArray Knight = "\"Knight\"       \"brute/red\"          2 2 2 8 0 0 100\r\n";
// Rookie carries the values a new bot is given: male/cipher, 2 2 2, weapon code 3, both flags 0,
// ping 100.
const QByteArray Rookie = "\"Rookie\"       \"male/cipher\"        2 2 2 3 0 0 100\r\n";
// Everything after the bots section: the worked team lines, then the view weapons, which list
// male, female and cyborg even when no bot uses them.
const QByteArray Tail =
    "[teams]\r\n" + WorkedTeams + "[view weapons]\r\n\"male\"\r\n\"female\"\r\n\"cyborg\"\r\n";

// Builds the file the editor should write for these bot lines, in this order. A brute bot adds
// "brute" after the fixed three view weapons, and only once however many brute bots there are:
// Grunt switched to brute/blue beside Knight still gives a single "brute".
QByteArray fileOf(const QList<QByteArray>& bots) {
    QByteArray bytes = "[bots]\r\n";
    int brutes = 0;
    for (const QByteArray& line : bots) {
        bytes += line;
        brutes += line.contains("\"brute/") ? 1 : 0;
    }
    bytes += Tail;
    if (brutes > 0)
        bytes += "\"brute\"\r\n";
    return bytes;
}

// The text of the name box that Add New Bot opens.
const QString AddPrompt = QStringLiteral("Please enter a name for the new bot.\r\nSpaces are not allowed, "
                                         "and names must be no more than 13 characters long.");

// The worked file loaded, Grunt shown, the setting boxes filled as start-up fills them.
struct EditorRig : BotsRig {
    EditorRig() {
        Populate_BotSetting_Combos(f());
        open(workedFile());
    }
    void select(const QString& bot) {
        f().BotCfg_List.setListIndex(int(f().BotCfg_List.items().indexOf(bot)));
    }
    // The settings controls as a user reads them.
    QStringList shown() const {
        const Main_Form& form = *this->form;
        // The caption comes first, then the fields in bot-line order, with the two checks as 0 or
        // 1, so expected lists read like the stored numbers.
        return {form.BotSettings_Frame.caption(),
                form.Model_Combo.text(),
                form.Skin_Combo.text(),
                form.Accuracy_Combo.text(),
                form.Agressiveness_Combo.text(),
                form.CombatSkills_Combo.text(),
                form.FaveWeapon_Combo.text(),
                QString::number(form.QuadFreak_Check.value()),
                QString::number(form.Camper_Check.value()),
                form.Ping_Text.text()};
    }
    // Presses the button with this caption.
    void press(const QString& caption) {
        Main_Form& form = f();
        // Matches on caption so data rows can name the button as the user sees it; a caption that
        // matches no button presses nothing.
        for (Button* b : {&form.AddNewBot_Com, &form.DeleteBot_Com, &form.SaveCfg_Com})
            if (b->caption() == caption)
                b->click();
    }
    // Removing the eraser folder on the host makes each write to eraser\bots.cfg fail until the
    // folder is made again.
    void breakWrites() { QVERIFY(QDir(drive.host(game + QStringLiteral("\\eraser"))).removeRecursively()); }
};

} // namespace

// The Bot Config tab: showing, adding, deleting and saving bots.
class RosterEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingBoxesHoldTheirFixedEntries();
    void pickingABotShowsIt();
    void addingRookieWritesItsLineAndShowsIt();
    void cancellingTheNameChangesNothing();
    void refusedNames_data();
    void refusedNames();
    void longestNameIsAdded();
    void deletingIronhideShowsTheBotBefore();
    void deletingTheFirstBotLeavesNoneSelected();
    void answeringNoDeletesNothing();
    void noSelectedBotDoesNothing();
    void weaponCodesMapBothWays_data();
    void weaponCodesMapBothWays();
    void weaponCodeOneShowsTheRocketLauncher();
    void unknownWeaponTextKeepsTheCode();
    void unknownWeaponCodeEmptiesTheBoxAndIsKept();
    void pickedModelIsSavedWithItsFirstSkin();
    void savingStoresEveryField();
    void refusedSettings_data();
    void refusedSettings();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void addingOrDeletingRecomposes_data();
    void addingOrDeletingRecomposes();
    void rosterStaysWithItsFolder_data();
    void rosterStaysWithItsFolder();
    void folderChangeKeepsTheRosterWithItsFolder_data();
    void folderChangeKeepsTheRosterWithItsFolder();
    void noRosterLoadedRefusesToAdd();
    void firstBotOfAFolderWithoutBotsCfg();
    void saveThatDropsUnreadLinesAsksFirst_data();
    void saveThatDropsUnreadLinesAsksFirst();
    void keptTeamLinesAreNotReportedAgain_data();
    void keptTeamLinesAreNotReportedAgain();
};

void RosterEditorTest::settingBoxesHoldTheirFixedEntries() {
    EditorRig rig;
    Main_Form& form = rig.f();
    QCOMPARE(form.FaveWeapon_Combo.items(),
             QStringList({"Shotgun", "Super Shotgun", "Machinegun", "Chaingun", "Grenade Launcher",
                          "Rocket Launcher", "Railgun", "Hyper Blaster", "BFG10K"}));
    // The digit boxes offer only 1 to 5, though typed values from 0 to 9 are saved (see
    // savingStoresEveryField and refusedSettings).
    for (ComboBox* box : {&form.Accuracy_Combo, &form.Agressiveness_Combo, &form.CombatSkills_Combo})
        QCOMPARE(box->items(), QStringList({"1", "2", "3", "4", "5"}));
}

void RosterEditorTest::pickingABotShowsIt() {
    EditorRig rig;
    // Grunt's 2 2 2 3 0 0 100, with weapon code 3 shown as Super Shotgun and the caption made from
    // the name plus " Settings".
    QCOMPARE(rig.shown(), QStringList({"Grunt Settings", "male", "grunt", "2", "2", "2", "Super Shotgun", "0",
                                       "0", "100"}));
    rig.f().BotCfg_List.click(1);
    QCOMPARE(rig.shown(), QStringList({"Ironhide Settings", "cyborg", "oni911", "4", "3", "5",
                                       "Hyper Blaster", "1", "0", "50"}));
    // The skin list holds only the cyborg folder's icons.
    QCOMPARE(rig.f().Skin_Combo.items(), QStringList({"oni911"}));
    // A stored skin the model folder does not offer is shown all the same.
    rig.writeCfg("[bots]\r\n\"Odd\" \"male/nosuch\" 1 1 1 2 0 1 7\r\n");
    rig.load();
    QCOMPARE(rig.shown(),
             QStringList({"Odd Settings", "male", "nosuch", "1", "1", "1", "Shotgun", "0", "1", "7"}));
    // The box keeps the text nosuch, even though its list offers only male's two skins.
    QCOMPARE(rig.f().Skin_Combo.items(), QStringList({"cipher", "grunt"}));
}

void RosterEditorTest::addingRookieWritesItsLineAndShowsIt() {
    EditorRig rig;
    // The answer the name box will return.
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.f().AddNewBot_Com.click();
    const auto& calls = rig.dialogs.calls;
    // The name box, then the confirmation; nothing else is shown.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].kind, RecordingDialogs::Kind::Input);
    QCOMPARE(calls[0].text, AddPrompt);
    QCOMPARE(calls[0].title, QStringLiteral("Add New Bot"));
    QCOMPARE(calls[0].defaultText, QString());
    QCOMPARE(calls[1].kind, RecordingDialogs::Kind::Message);
    QCOMPARE(
        calls[1].text,
        QStringLiteral("The bot \"Rookie\" has been added with default values. Edit these if you wish."));
    QCOMPARE(calls[1].title, QStringLiteral("New Bot Added"));
    QCOMPARE(calls[1].icon, MessageIcon::Information);
    // The new line goes last, with Rookie's default values and the padded layout.
    QCOMPARE(rig.cfg(), fileOf({Grunt, Ironhide, Vixen, Knight, Rookie}));
    QCOMPARE(rig.f().BotCfg_List.items(), QStringList({"Grunt", "Ironhide", "Vixen", "Knight", "Rookie"}));
    QCOMPARE(rig.f().BotCfg_List.listIndex(), 4);
    // Five bots but six records: BotRoster keeps a default BotRecord after the bots, as
    // refusedNames also checks.
    QCOMPARE(rig.f().BotRoster.size(), size_t(6));
    QCOMPARE(rig.shown(), QStringList({"Rookie Settings", "male", "cipher", "2", "2", "2", "Super Shotgun",
                                       "0", "0", "100"}));
}

void RosterEditorTest::cancellingTheNameChangesNothing() {
    EditorRig rig;
    // No input is queued for the name box, so only that box appears, nothing is written and Grunt
    // stays selected.
    rig.f().AddNewBot_Com.click();
    QCOMPARE(rig.dialogs.calls.size(), 1);
    QCOMPARE(rig.cfg(), workedFile());
    QCOMPARE(rig.f().BotRoster.size(), size_t(5));
    QCOMPARE(rig.f().BotCfg_List.listIndex(), 0);
}

void RosterEditorTest::refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // In row order, the rules are: at most 13 characters; no control character, which the message
    // names by code point; no double quote, backslash or "["; only characters the file's character
    // set holds; no "~". Rows with an empty message are names that must be added.
    QTest::newRow("14 characters")
        << "ABCDEFGHIJKLMN"
        << "The name \"ABCDEFGHIJKLMN\" is longer than 13 characters. The bot was not added.";
    QTest::newRow("tab")
        << "Big\tBob"
        << "The name \"Big\tBob\" holds U+0009, a control character, which bot names cannot hold. The bot "
           "was not added.";
    const QString forbidden = QStringLiteral("The name %1 holds a double quote, a backslash or \"[\", which "
                                             "bot names cannot hold. The bot was not added.");
    QTest::newRow("double quote") << "Bo\"b" << forbidden.arg("Bo\"b");
    QTest::newRow("backslash") << "Bo\\b" << forbidden.arg("Bo\\b");
    QTest::newRow("bracket") << "[Bob]" << forbidden.arg("[Bob]");
    // bots.cfg is Windows-1252 text: the name would be written as "?mega".
    QTest::newRow("character outside the file's character set")
        << QStringLiteral("\u03A9mega")
        << QStringLiteral("The name \"\u03A9mega\" holds a character that bots.cfg cannot store. The bot was "
                          "not added.");
    QTest::newRow("control character")
        << QStringLiteral("Bo\u0001b")
        << QStringLiteral("The name \"Bo\u0001b\" holds U+0001, a control character, which bot names cannot "
                          "hold. The bot was not added.");
    // "sv bots" writes blanks as "~" and turns every "~" back into a blank.
    QTest::newRow("tilde") << "Bob~2"
                           << "The name \"Bob~2\" holds \"~\", which \"sv bots\" in launcher.cfg turns into "
                              "a blank. The bot was "
                              "not added.";
    // launcher.cfg quotes these, and the console keeps them inside quotes.
    QTest::newRow("blank is carried") << "Big Bob" << QString();
    QTest::newRow("semicolon is carried") << "Bob;quit" << QString();
    QTest::newRow("dollar is carried") << "Ca$h" << QString();
    QTest::newRow("two slashes are carried") << "a//b" << QString();
    QTest::newRow("accented letter is carried") << QStringLiteral("Ren\u00E9e") << QString();
    // The add-on's own bot name is refused in any letter case.
    QTest::newRow("the add-on's own bot")
        << "Eraser"
        << "The add-on ignores a bot named \"Eraser\" in bots.cfg: it has a bot of that name of its own. The "
           "bot was not added.";
    QTest::newRow("the add-on's own bot in other letters")
        << "eRASER"
        << "The add-on ignores a bot named \"eRASER\" in bots.cfg: it has a bot of that name of its own. The "
           "bot was not added.";
    QTest::newRow("a single slash is a name") << "a/b" << QString();
    // Duplicates are found regardless of letter case, and the message gives the stored spelling:
    // IRONHIDE is reported as Ironhide.
    QTest::newRow("same name")
        << "Vixen"
        << "There is already a bot named \"Vixen\" (names do not depend on letter case). The "
           "bot was not added.";
    QTest::newRow("same name in other letters") << "IRONHIDE"
                                                << "There is already a bot named \"Ironhide\" (names do not "
                                                   "depend on letter case). The bot was not added.";
}

void RosterEditorTest::refusedNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    EditorRig rig;
    rig.dialogs.inputs = {name};
    rig.f().AddNewBot_Com.click();
    // Whether the name is accepted or refused, exactly one message box follows the name box.
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(messages[0].title, QStringLiteral("New Bot Added"));
        QCOMPARE(rig.f().BotCfg_List.item(4), name);
        // The name is looked up through FileSystem::encode, so a name such as Renée is found in
        // the file's own bytes.
        QVERIFY(rig.cfg().contains(FileSystem::encode(QLatin1Char('"') + name + QLatin1Char('"'))));
        return;
    }
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, QStringLiteral("Add New Bot"));
    QCOMPARE(messages[0].icon, MessageIcon::Warning);
    QCOMPARE(rig.cfg(), workedFile());
    // A refused name leaves no half-made record: the trailing record is still default and the list
    // still holds four bots.
    QCOMPARE(rig.f().BotRoster.back(), BotRecord());
    QCOMPARE(rig.f().BotCfg_List.count(), 4);
}

void RosterEditorTest::longestNameIsAdded() {
    EditorRig rig;
    rig.dialogs.inputs = {QStringLiteral("ABCDEFGHIJKLM")};
    rig.f().AddNewBot_Com.click();
    // Thirteen letters plus their quotes fill the 15-column name field, so a single blank
    // separates the name from the model.
    QCOMPARE(rig.cfg(), fileOf({Grunt, Ironhide, Vixen, Knight,
                                "\"ABCDEFGHIJKLM\" \"male/cipher\"        2 2 2 3 0 0 100\r\n"}));
    QCOMPARE(rig.f().BotCfg_List.item(4), QStringLiteral("ABCDEFGHIJKLM"));
}

void RosterEditorTest::deletingIronhideShowsTheBotBefore() {
    EditorRig rig;
    rig.select(QStringLiteral("Ironhide"));
    rig.dialogs.answers = {true};
    rig.f().DeleteBot_Com.click();
    const auto questions = rig.dialogs.questions();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text,
             QStringLiteral("Are you sure you want to delete the bot named \"Ironhide\"?"));
    QCOMPARE(questions[0].title, QStringLiteral("Confirm Bot Delete"));
    QCOMPARE(questions[0].icon, MessageIcon::Question);
    QCOMPARE(questions[0].preferred, DefaultAnswer::No); // Enter keeps the bot
    // Only the question: a delete shows no message afterwards.
    QCOMPARE(rig.dialogs.calls.size(), 1);
    QCOMPARE(rig.cfg(), fileOf({Grunt, Vixen, Knight}));
    QCOMPARE(rig.f().BotCfg_List.items(), QStringList({"Grunt", "Vixen", "Knight"}));
    QCOMPARE(rig.f().BotRoster.size(), size_t(4));
    // Ironhide was at 1, so the bot before it, Grunt at 0, is selected and shown.
    QCOMPARE(rig.f().BotCfg_List.listIndex(), 0);
    QCOMPARE(rig.shown().first(), QStringLiteral("Grunt Settings"));
}

void RosterEditorTest::deletingTheFirstBotLeavesNoneSelected() {
    EditorRig rig;
    rig.dialogs.answers = {true};
    rig.f().DeleteBot_Com.click();
    // Grunt was at 0 with no bot before it, so the list is left with no selection.
    QCOMPARE(rig.cfg(), fileOf({Ironhide, Vixen, Knight}));
    QCOMPARE(rig.f().BotCfg_List.listIndex(), -1);
    // The controls are not refilled and still carry Grunt's caption.
    QCOMPARE(rig.shown().first(), QStringLiteral("Grunt Settings"));
}

void RosterEditorTest::answeringNoDeletesNothing() {
    EditorRig rig;
    rig.select(QStringLiteral("Vixen"));
    rig.dialogs.answers = {false};
    rig.f().DeleteBot_Com.click();
    QCOMPARE(rig.dialogs.calls.size(), 1);
    QCOMPARE(rig.cfg(), workedFile());
    QCOMPARE(rig.f().BotCfg_List.items(), QStringList({"Grunt", "Ironhide", "Vixen", "Knight"}));
    QCOMPARE(rig.f().BotCfg_List.listIndex(), 2);
    QCOMPARE(rig.f().BotRoster.size(), size_t(5));
}

void RosterEditorTest::noSelectedBotDoesNothing() {
    EditorRig rig;
    rig.dialogs.answers = {true};
    rig.f().DeleteBot_Com.click(); // Grunt goes; nothing is selected now
    const QByteArray before = rig.cfg();
    rig.dialogs.clear();
    rig.dialogs.answers = {true};
    // With no selection, Delete asks nothing and Save writes nothing.
    rig.f().DeleteBot_Com.click();
    rig.f().SaveCfg_Com.click();
    QCOMPARE(rig.dialogs.calls.size(), 0);
    QCOMPARE(rig.cfg(), before);
    QCOMPARE(rig.f().BotCfg_List.count(), 3);
}

void RosterEditorTest::weaponCodesMapBothWays_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    // Codes 2 to 9 follow the box order from Shotgun; BFG10K, last in the box, is code 0.
    const QList<std::pair<int, const char*>> table{
        {2, "Shotgun"},  {3, "Super Shotgun"},    {4, "Machinegun"},
        {5, "Chaingun"}, {6, "Grenade Launcher"}, {7, "Rocket Launcher"},
        {8, "Railgun"},  {9, "Hyper Blaster"},    {0, "BFG10K"}};
    for (const auto& [code, name] : table)
        QTest::newRow(name) << code << QString::fromLatin1(name);
}

void RosterEditorTest::weaponCodesMapBothWays() {
    QFETCH(int, code);
    QFETCH(QString, name);
    EditorRig rig;
    // Picking the name and saving must put its code in the fourth number of Grunt's line.
    rig.f().FaveWeapon_Combo.pick(int(rig.f().FaveWeapon_Combo.items().indexOf(name)));
    rig.f().SaveCfg_Com.click();
    QCOMPARE(rig.dialogs.calls.size(), 0);
    const QByteArray line =
        "\"Grunt\"        \"male/grunt\"         2 2 2 " + QByteArray::number(code) + " 0 0 100\r\n";
    QCOMPARE(rig.cfg(), fileOf({line, Ironhide, Vixen, Knight}));
    // After reloading, moving off Grunt and back refills the controls from the reloaded roster, so
    // the code must read back as the same name.
    rig.load();
    rig.f().BotCfg_List.setListIndex(1);
    rig.f().BotCfg_List.setListIndex(0);
    QCOMPARE(rig.f().FaveWeapon_Combo.text(), name);
}

// Code 1 is the blaster's, which the add-on plays as the rocket launcher: the box shows that.
void RosterEditorTest::weaponCodeOneShowsTheRocketLauncher() {
    EditorRig rig;
    // Code 1 sits in the weapon field: 1 1 1, then 1.
    rig.writeCfg("[bots]\r\n\"Old\" \"male/grunt\" 1 1 1 1 0 1 7\r\n");
    rig.load();
    QCOMPARE(rig.shown(),
             QStringList({"Old Settings", "male", "grunt", "1", "1", "1", "Rocket Launcher", "0", "1", "7"}));
}

void RosterEditorTest::unknownWeaponTextKeepsTheCode() {
    EditorRig rig;
    rig.select(QStringLiteral("Ironhide"));
    rig.f().FaveWeapon_Combo.type(QStringLiteral("railgun")); // names compare with letter case
    rig.f().SaveCfg_Com.click();
    // Text that matches no weapon is not an error: Ironhide's code 9 stays in the roster, and the
    // file is unchanged byte for byte.
    QCOMPARE(rig.cfg(), workedFile());
    QCOMPARE(rig.f().BotRoster[1].FaveWeapon, qint16(9));
}

void RosterEditorTest::unknownWeaponCodeEmptiesTheBoxAndIsKept() {
    EditorRig rig;
    // Code 12 matches no weapon in the table.
    const QByteArray odd = "\"Odd\"          \"male/grunt\"         2 2 2 12 0 0 100\r\n";
    rig.open(fileOf({Knight, odd}));
    // The add-on plays code 8 as the Railgun.
    QCOMPARE(rig.f().FaveWeapon_Combo.text(), QStringLiteral("Railgun"));
    rig.f().BotCfg_List.click(1);
    // An unknown code shows as an empty weapon box.
    QCOMPARE(rig.f().FaveWeapon_Combo.text(), QString());
    rig.f().Ping_Text.type(QStringLiteral("90"));
    rig.f().SaveCfg_Com.click();
    // Saving another edit keeps 12 rather than turning the empty box into a code; only the ping
    // changes.
    QCOMPARE(rig.cfg(), fileOf({Knight, "\"Odd\"          \"male/grunt\"         2 2 2 12 0 0 90\r\n"}));
}

void RosterEditorTest::pickedModelIsSavedWithItsFirstSkin() {
    EditorRig rig;
    Main_Form& form = rig.f();
    form.Model_Combo.pick(int(form.Model_Combo.items().indexOf(QStringLiteral("brute"))));
    // brute's icons give blue and red, sorted.
    QCOMPARE(form.Skin_Combo.items(), QStringList({"blue", "red"}));
    form.SaveCfg_Com.click();
    // Save writes the model's first skin even though none was picked; "brute/blue" in quotes is 12
    // characters, so 9 blanks follow.
    QCOMPARE(rig.cfg(), fileOf({"\"Grunt\"        \"brute/blue\"         2 2 2 3 0 0 100\r\n", Ironhide,
                                Vixen, Knight}));
    form.Skin_Combo.pick(1);
    form.SaveCfg_Com.click();
    // "brute/red" is one character shorter, so one more blank keeps the 21-column field.
    QVERIFY(rig.cfg().startsWith("[bots]\r\n\"Grunt\"        \"brute/red\"          2 2 2 3 0 0 100\r\n"));
}

void RosterEditorTest::savingStoresEveryField() {
    EditorRig rig;
    Main_Form& form = rig.f();
    rig.select(QStringLiteral("Vixen"));
    form.Model_Combo.type(QStringLiteral("cyborg"));
    form.Skin_Combo.type(QStringLiteral("ps9000"));
    // Index 4 of the 1-to-5 box is 5.
    form.Accuracy_Combo.pick(4);
    // 0 and 9 are typed, outside the box's entries, and are still stored.
    form.Agressiveness_Combo.type(QStringLiteral("0"));
    form.CombatSkills_Combo.type(QStringLiteral("9"));
    // Index 8 is BFG10K, stored as code 0.
    form.FaveWeapon_Combo.pick(8);
    // Clicking flips each check: Vixen's quad freak goes from 0 to 1 and camper from 1 to 0.
    form.QuadFreak_Check.click();
    form.Camper_Check.click();
    // Leading zeros go: 007 is stored as 7.
    form.Ping_Text.type(QStringLiteral("007"));
    form.SaveCfg_Com.click();
    QCOMPARE(rig.dialogs.calls.size(), 0);
    QCOMPARE(rig.cfg(),
             fileOf({Grunt, Ironhide, "\"Vixen\"        \"cyborg/ps9000\"      5 0 9 0 1 0 7\r\n", Knight}));
    // No reload: the lists and the selection stay.
    QCOMPARE(form.BotCfg_List.listIndex(), 2);
    // The record in memory equals what parsing the written line gives.
    QCOMPARE(form.BotRoster[2],
             Parse_Bot_Line(QStringLiteral("\"Vixen\" \"cyborg/ps9000\" 5 0 9 0 1 0 7")).value());
}

void RosterEditorTest::refusedSettings_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The digit fields each take one whole number from 0 to 9, so "x", "10", empty, "-1" and "2.5"
    // fail; ping takes 0 to 999. The model may hold no blank, quote or slash, the skin no blank or
    // quote, and both only characters bots.cfg can store.
    const QString digit =
        QStringLiteral("The %1 must be a whole number from 0 to 9. The settings were not saved.");
    const QString ping =
        QStringLiteral("The Average Ping must be a whole number from 0 to 999. The settings were not saved.");
    const QString model = QStringLiteral(
        "The Bot Model cannot hold a space, a double quote or a slash. The settings were not saved.");
    const QString skin =
        QStringLiteral("The Bot Skin cannot hold a space or a double quote. The settings were not saved.");
    QTest::newRow("accuracy not a number") << "accuracy"
                                           << "x" << digit.arg("Firing Accuracy");
    QTest::newRow("accuracy two digits") << "accuracy"
                                         << "10" << digit.arg("Firing Accuracy");
    QTest::newRow("accuracy empty") << "accuracy"
                                    << "" << digit.arg("Firing Accuracy");
    QTest::newRow("agressiveness negative") << "agressiveness"
                                            << "-1" << digit.arg("Agressiveness");
    QTest::newRow("combat skills fraction") << "combat"
                                            << "2.5" << digit.arg("Combat Skills");
    QTest::newRow("ping too large") << "ping"
                                    << "1000" << ping;
    QTest::newRow("ping not a number") << "ping"
                                       << "fast" << ping;
    QTest::newRow("ping empty") << "ping"
                                << "" << ping;
    QTest::newRow("model with a blank") << "model"
                                        << "my model" << model;
    QTest::newRow("model with a quote") << "model"
                                        << "ma\"le" << model;
    QTest::newRow("model with a slash") << "model"
                                        << "male/x" << model;
    QTest::newRow("skin with a blank") << "skin"
                                       << "red blue" << skin;
    QTest::newRow("skin with a quote") << "skin"
                                       << "r\"d" << skin;
    const QString charset =
        QStringLiteral("The %1 holds a character that bots.cfg cannot store. The settings were not saved.");
    QTest::newRow("model outside the character set")
        << "model" << QStringLiteral("\u0434ruid") << charset.arg("Bot Model");
    QTest::newRow("skin outside the character set")
        << "skin" << QStringLiteral("r\u00EBd\u2603") << charset.arg("Bot Skin");
}

void RosterEditorTest::refusedSettings() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    EditorRig rig;
    Main_Form& form = rig.f();
    form.Ping_Text.type(QStringLiteral("5")); // edits before the bad one are not stored either
    if (field == QLatin1String("accuracy"))
        form.Accuracy_Combo.type(text);
    else if (field == QLatin1String("agressiveness"))
        form.Agressiveness_Combo.type(text);
    else if (field == QLatin1String("combat"))
        form.CombatSkills_Combo.type(text);
    else if (field == QLatin1String("ping"))
        form.Ping_Text.setText(text);
    else if (field == QLatin1String("model"))
        form.Model_Combo.type(text);
    else
        form.Skin_Combo.type(text);
    form.SaveCfg_Com.click();
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, QStringLiteral("Save Settings"));
    QCOMPARE(messages[0].icon, MessageIcon::Warning);
    // Checking comes before storing: the file is unchanged, and Grunt's ping in the roster is
    // still 100 although 5 was typed first.
    QCOMPARE(rig.cfg(), workedFile());
    QCOMPARE(form.BotRoster[0].Ping, qint16(100));
}

void RosterEditorTest::failedWritesAreReported_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"Add New Bot", "Delete Bot", "Save Settings"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

void RosterEditorTest::failedWritesAreReported() {
    QFETCH(QString, button);
    EditorRig rig;
    Main_Form& form = rig.f();
    // A copy of the roster as loaded, to show that a failed write leaves it untouched.
    const std::vector<BotRecord> roster = form.BotRoster;
    rig.breakWrites();
    // Answers for all three buttons are queued so that whichever is pressed gets past its dialogs
    // to the write.
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.dialogs.answers = {true};
    // A pending edit, so that Save has something to write.
    form.Ping_Text.type(QStringLiteral("5"));
    rig.press(button);
    const auto messages = rig.dialogs.messages();
    QVERIFY(!messages.isEmpty());
    // The error is the last word, after "New Bot Added" too.
    QCOMPARE(messages.last().title, QStringLiteral("File Error"));
    QCOMPARE(messages.last().icon, MessageIcon::Critical);
    QVERIFY2(messages.last().text.startsWith(QStringLiteral("Cannot write C:\\Quake2\\eraser\\bots.cfg: ")),
             qPrintable(messages.last().text));
    // Add shows New Bot Added and then the error; Delete and Save show only the error.
    QCOMPARE(messages.size(), button == QLatin1String("Add New Bot") ? 2 : 1);
    // The status label repeats the error text.
    QCOMPARE(form.WriteStatus_Label.caption(), messages.last().text);
    // The roster still matches the file as it stands.
    QCOMPARE(form.BotRoster, roster);
    QCOMPARE(form.BotCfg_List.items(), QStringList({"Grunt", "Ironhide", "Vixen", "Knight"}));
    // The next write that succeeds clears the status line.
    rig.drive.mkdir(rig.game + QStringLiteral("\\eraser"));
    form.SaveCfg_Com.click();
    QCOMPARE(form.WriteStatus_Label.caption(), QString());
}

void RosterEditorTest::addingOrDeletingRecomposes_data() {
    QTest::addColumn<bool>("add");
    QTest::newRow("add") << true;
    QTest::newRow("delete") << false;
}

void RosterEditorTest::addingOrDeletingRecomposes() {
    QFETCH(bool, add);
    EditorRig rig;
    Main_Form& form = rig.f();
    // Sets the form up so that Command_Line_Builder writes launcher.cfg: the directory is
    // accepted, the Eraser bot is chosen, lag is 1, deathmatch spawns specific bots, and the
    // second bot, Ironhide, is ticked.
    form.ExeFound_Label.setCaption(QStringLiteral("Correct directory"));
    form.UseBot_List.addItem(QStringLiteral("Eraser Bot"));
    form.UseBot_List.setListIndex(0);
    form.Lag_Text.setText(QStringLiteral("1"));
    form.DM_Option.setValue(true);
    form.SpawnSpecific_Option.setValue(true);
    form.DMSpawn_List.setChecked(1, true);
    Command_Line_Builder(form, 0);
    const QString launcher = rig.game + QStringLiteral("\\eraser\\launcher.cfg");
    // The tick puts Ironhide on the sv bots line.
    QCOMPARE(rig.drive.read(launcher), QByteArray("cmd lag 1\r\nsv bots Ironhide\r\n"));
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.dialogs.answers = {true};
    rig.select(QStringLiteral("Ironhide"));
    (add ? form.AddNewBot_Com : form.DeleteBot_Com).click();
    // The reload cleared the ticks, and launcher.cfg no longer names the bot.
    QCOMPARE(form.DMSpawn_List.checkedItems(), QStringList());
    // Either change reloads the list, which clears the ticks, and launcher.cfg is written again
    // with an empty bots line.
    QCOMPARE(rig.drive.read(launcher), QByteArray("cmd lag 1\r\n\r\n"));
}

void RosterEditorTest::rosterStaysWithItsFolder_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"Add New Bot", "Delete Bot", "Save Settings"})
        QTest::newRow(button) << QString::fromLatin1(button);
}

void RosterEditorTest::rosterStaysWithItsFolder() {
    QFETCH(QString, button);
    EditorRig rig;
    Main_Form& form = rig.f();
    // The new folder fails the check, so its roster is not loaded and the old one stays in view.
    const QString other = QStringLiteral("C:\\Other");
    // C:\Other is made without the game executable.
    makeGameFolder(rig.drive, other, {.exe = false});
    rig.pointAt(other);
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.dialogs.answers = {true};
    rig.press(button);
    // A single warning, titled after the button pressed; neither the name box nor the delete
    // question comes first.
    QCOMPARE(rig.dialogs.calls.size(), 1);
    const auto message = rig.dialogs.calls[0];
    QCOMPARE(message.kind, RecordingDialogs::Kind::Message);
    QCOMPARE(message.text,
             QStringLiteral("The bots shown belong to the game directory C:\\Quake2, not to C:\\Other. "
                            "Nothing was changed."));
    QCOMPARE(message.title, button);
    QCOMPARE(message.icon, MessageIcon::Warning);
    // No bots.cfg is made under C:\Other, and the game folder's file is unchanged.
    QVERIFY(!rig.fs.exists(rig.cfgPath(other)));
    QCOMPARE(rig.cfg(), workedFile());
    QCOMPARE(form.BotCfg_List.count(), 4);
    // Back in its own folder the roster is edited again.
    rig.pointAt(rig.game);
    rig.dialogs.clear();
    form.SaveCfg_Com.click();
    // With its own folder back, Save goes through without any dialog.
    QCOMPARE(rig.dialogs.calls.size(), 0);
}

void RosterEditorTest::folderChangeKeepsTheRosterWithItsFolder_data() {
    QTest::addColumn<bool>("exe");
    QTest::addColumn<bool>("addon");
    // A folder that fails the check and one without the add-on both leave the earlier roster
    // loaded.
    QTest::newRow("folder fails the check") << false << true;
    QTest::newRow("add-on not in use") << true << false;
}

void RosterEditorTest::folderChangeKeepsTheRosterWithItsFolder() {
    QFETCH(bool, exe);
    QFETCH(bool, addon);
    BotsRig rig;
    rig.writeCfg(workedFile());
    Main_Form& form = rig.f();
    form.Dir1.setPath(rig.game); // the folder-change handling loads the roster and shows Grunt
    QCOMPARE(form.BotCfg_List.listIndex(), 0);
    const QString other = QStringLiteral("C:\\Other");
    makeGameFolder(rig.drive, other, {.exe = exe, .addon = addon});
    form.Dir1.setPath(other);
    // The list keeps C:\Quake2's four bots after the change.
    QCOMPARE(form.BotCfg_List.count(), 4);
    rig.dialogs.clear();
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    form.AddNewBot_Com.click();
    // Just one dialog, titled Add New Bot, and neither folder's bots.cfg is written.
    QCOMPARE(rig.dialogs.calls.size(), 1);
    QCOMPARE(rig.dialogs.calls[0].title, QStringLiteral("Add New Bot"));
    QVERIFY(!rig.fs.exists(rig.cfgPath(other)));
    QCOMPARE(rig.cfg(), workedFile());
}

void RosterEditorTest::noRosterLoadedRefusesToAdd() {
    BotsRig rig;
    // The folder is pointed at, but no roster is loaded.
    rig.pointAt(rig.game);
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.f().AddNewBot_Com.click();
    // Refused before the name box is shown.
    QCOMPARE(rig.dialogs.calls.size(), 1);
    QCOMPARE(rig.dialogs.calls[0].text,
             QStringLiteral(
                 "No bot roster has been loaded for the game directory C:\\Quake2. Nothing was changed."));
    QCOMPARE(rig.dialogs.calls[0].title, QStringLiteral("Add New Bot"));
    // No bots.cfg is created.
    QVERIFY(!rig.fs.exists(rig.cfgPath()));
}

void RosterEditorTest::firstBotOfAFolderWithoutBotsCfg() {
    BotsRig rig;
    // Loading a folder that has no bots.cfg gives an empty roster, which Add can still write.
    rig.load();
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.f().AddNewBot_Com.click();
    QCOMPARE(rig.cfg(),
             "[bots]\r\n" + Rookie + "[teams]\r\n[view weapons]\r\n\"male\"\r\n\"female\"\r\n\"cyborg\"\r\n");
    QCOMPARE(rig.f().BotCfg_List.items(), QStringList({"Rookie"}));
    QCOMPARE(rig.f().BotCfg_List.listIndex(), 0);
}

void RosterEditorTest::saveThatDropsUnreadLinesAsksFirst_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("written");
    for (bool yes : {false, true}) {
        const char* answer = yes ? " Yes" : " No";
        // The files expected after Yes: the unreadable line is gone. Delete removes Grunt, the
        // selected bot, and Save puts the typed ping 5 on Grunt. Add and Delete do not write the
        // typed ping, so Grunt keeps 100 in those rows.
        QTest::newRow(QByteArray("add" + QByteArray(answer)).constData())
            << "Add New Bot" << yes << fileOf({Grunt, Vixen, Rookie});
        QTest::newRow(QByteArray("delete" + QByteArray(answer)).constData())
            << "Delete Bot" << yes << fileOf({Vixen});
        QTest::newRow(QByteArray("save" + QByteArray(answer)).constData())
            << "Save Settings" << yes
            << fileOf({"\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 5\r\n", Vixen});
    }
}

void RosterEditorTest::saveThatDropsUnreadLinesAsksFirst() {
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QByteArray, written);
    EditorRig rig;
    Main_Form& form = rig.f();
    // "\"Half" between Grunt and Vixen is a line that cannot be read as a bot.
    const QByteArray file = "[bots]\r\n" + Grunt + "\"Half\r\n" + Vixen + Tail;
    rig.open(file);
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.dialogs.answers = {true, yes}; // the delete question first, where there is one
    if (button != QLatin1String("Delete Bot"))
        rig.dialogs.answers.removeFirst();
    form.Ping_Text.type(QStringLiteral("5"));
    rig.press(button);
    const auto questions = rig.dialogs.questions();
    // The question lists the unread lines between blank lines and defaults to No.
    QCOMPARE(questions.last().text,
             QStringLiteral("C:\\Quake2\\eraser\\bots.cfg holds lines that could not be "
                            "read:\r\n\r\n\"Half\r\n\r\nSaving the "
                            "roster now leaves them out of the file. Save anyway?"));
    QCOMPARE(questions.last().title, QStringLiteral("Unreadable Bot Lines"));
    QCOMPARE(questions.last().preferred, DefaultAnswer::No);
    QCOMPARE(questions.last().icon, MessageIcon::Question);
    // No keeps the file byte for byte; Yes writes it without the unread line.
    QCOMPARE(rig.cfg(), yes ? written : file);
    if (!yes) {
        QCOMPARE(rig.dialogs.messages().size(), 0); // not even "New Bot Added"
        QCOMPARE(form.BotCfg_List.items(), QStringList({"Grunt", "Vixen"}));
        // No record is added when the write is turned down.
        QCOMPARE(form.BotRoster.back(), BotRecord());
        return;
    }
    // Once written, the lines are gone and the next save does not ask again.
    rig.dialogs.clear();
    form.SaveCfg_Com.click();
    QCOMPARE(rig.dialogs.questions().size(), 0);
}

void RosterEditorTest::keptTeamLinesAreNotReportedAgain_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("bots");
    // Add reports only New Bot Added; Delete, which removes the selected Grunt, reports nothing.
    QTest::newRow("add") << "Add New Bot" << QStringList{"New Bot Added"} << Grunt + Vixen + Rookie;
    QTest::newRow("delete") << "Delete Bot" << QStringList{} << Vixen;
}

void RosterEditorTest::keptTeamLinesAreNotReportedAgain() {
    QFETCH(QString, button);
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, bots);
    EditorRig rig;
    // "Nameless team" is an unquoted line in the teams section, which the load reports.
    const QByteArray teams = "[teams]\r\nNameless team\r\n\"Alpha\"\r\n";
    rig.writeCfg("[bots]\r\n" + Grunt + Vixen + teams);
    rig.load();
    QCOMPARE(rig.dialogs.messages().size(), 1); // told at the load
    rig.dialogs.clear();
    rig.dialogs.inputs = {QStringLiteral("Rookie")};
    rig.dialogs.answers = {true};
    rig.press(button);
    // The line was reported when the roster was loaded and stays in the file; the reload after the
    // change does not tell again.
    QStringList shown;
    for (const auto& message : rig.dialogs.messages())
        shown.append(message.title);
    QCOMPARE(shown, titles);
    // The team lines are written back as they were, followed by view weapons that the original
    // file lacked.
    QCOMPARE(rig.cfg(),
             "[bots]\r\n" + bots + teams + "[view weapons]\r\n\"male\"\r\n\"female\"\r\n\"cyborg\"\r\n");
    // Opening the folder again tells again.
    rig.load();
    // A fresh load reports the line again.
    QCOMPARE(rig.dialogs.messages().last().title, QStringLiteral("Unreadable Bot Lines"));
}

QTEST_GUILESS_MAIN(RosterEditorTest)
#include "tst_roster_editor.moc"
