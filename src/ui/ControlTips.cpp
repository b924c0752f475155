/*
 * Maps a control's name to a fixed sentence of help for the player, kept in one table that is
 * built the first time it is looked up and only read afterwards. Keys are the controls' names as
 * written, and members of a control array carry their index in parentheses, so the check boxes of
 * the flags page are "Flag_Check(0)" to "Flag_Check(18)", one per bit of the flags value. The
 * table is grouped by the page each control sits on. A name with no entry simply gets an empty
 * tip, so adding a tip never needs any other change.
 */
#include "ControlTips.h"

#include <QHash>

namespace {

// What each control does in the game, in a sentence or two for a player who has not met the term before.
const QHash<QString, QString>& tips() {
    // A function-local static is built once, on the first call, and the language makes that
    // construction happen only once even when two threads call at the same moment. Every later
    // call returns the same table without rebuilding it. To give a control a tip, add one pair
    // under its page here; the key must match the control's name character for character, index
    // included.
    static const QHash<QString, QString> table{
        // The command line and the launch.
        {QStringLiteral("CommLine_Text"),
         QStringLiteral("The command line Quake 2 is started with, made from the options on every page.")},
        {QStringLiteral("Launch_Com"),
         QStringLiteral(
             "Starts Quake 2 with the Eraser bots and the options chosen here. Needs a Quake 2 folder "
             "with the add-on, chosen on the Quake Config page.")},

        // Quake Config.
        {QStringLiteral("Drive1"), QStringLiteral("The drive that holds your Quake 2 folder.")},
        {QStringLiteral("Dir1"),
         QStringLiteral("Your Quake 2 folder, the one holding quake2.exe. Double-click a folder (or press "
                        "Enter) to choose it.")},
        {QStringLiteral("Engine_Combo"),
         QStringLiteral(
             "The program that plays: the Windows quake2.exe through Wine, or a native Linux engine "
             "(Yamagi Quake II, Q2PRO, or any engine you choose) with the add-on built for Linux.")},
        {QStringLiteral("EngineChoose_Com"),
         QStringLiteral("Choose the program of a native engine that is neither in the Quake 2 folder nor on "
                        "PATH.")},
        {QStringLiteral("ExeLaunch_Option"),
         QStringLiteral(
             "Starts the game's program directly: quake2.exe, or the native engine chosen above.")},
        {QStringLiteral("BatchLaunch_Option"),
         QStringLiteral(
             "Starts the game through a batch file, skarnhld.bat, written into the Quake 2 folder; "
             "useful when the game needs more set up before it starts.")},
        {QStringLiteral("Batch_Drive"),
         QStringLiteral("The drive of the folder whose batch files are listed.")},
        {QStringLiteral("Batch_Dir"),
         QStringLiteral("The folder whose batch files are listed. Double-click a folder to open it.")},
        {QStringLiteral("Batch_File"),
         QStringLiteral("The batch files of that folder; click one to see it below.")},
        {QStringLiteral("Batch_Text"), QStringLiteral("The content of the batch file chosen above.")},

        // Game Config.
        {QStringLiteral("UseVWep_Check"),
         QStringLiteral("Shows the weapon each player holds on the player model (view weapons). Needs the "
                        "add-on's VWep pack.")},
        {QStringLiteral("DynaLearn_Check"),
         QStringLiteral("Lets the bots learn the map as they play, adding routes where players go. Maps "
                        "without route files need it.")},
        {QStringLiteral("ClientInfo_Check"),
         QStringLiteral("Tells players joining the server which bots are playing.")},
        {QStringLiteral("ClientCommands_Check"),
         QStringLiteral("Lets players joining the server give the bots commands from their console.")},
        {QStringLiteral("BotChat_Check"),
         QStringLiteral("Lets the bots talk during the match, with the phrases of the Chat Editor page.")},
        {QStringLiteral("TimeLimit_Text"),
         QStringLiteral("Minutes after which the match ends. Empty or 0: no time limit.")},
        {QStringLiteral("FragLimit_Text"),
         QStringLiteral("Frags (kills) a player needs to win the match. Empty or 0: no frag limit.")},
        {QStringLiteral("Lag_Text"),
         QStringLiteral(
             "Your own network delay in milliseconds (1 to 999), which the bots take into account. "
             "Use 1 when you play on this computer: an empty box or 0 becomes 1 when you leave it.")},
        {QStringLiteral("LMap_Option"), QStringLiteral("Lists the maps below by their full names.")},
        {QStringLiteral("SMap_Option"), QStringLiteral("Lists the maps below by their short codes (q2dm1).")},
        {QStringLiteral("Map_List"), QStringLiteral("The map the match starts on.")},
        {QStringLiteral("UseBot_List"),
         QStringLiteral("The bot add-on to play with. It is listed when the Quake 2 folder holds its "
                        "eraser folder.")},

        // Game Style.
        {QStringLiteral("DM_Option"), QStringLiteral("Every player for themselves.")},
        {QStringLiteral("TP_Option"),
         QStringLiteral("Players and bots play in teams; the team with the most frags wins.")},
        {QStringLiteral("CTF_Option"),
         QStringLiteral("Two teams, red and blue, each trying to take the other's flag to their own base. "
                        "Needs the add-on's CTF pack.")},
        {QStringLiteral("BotSkill_Combo"),
         QStringLiteral("How well the randomly chosen bots play, from 0 (easiest) up. Bots listed on the Bot "
                        "Config page keep their own skills.")},
        {QStringLiteral("FreeClients_Combo"),
         QStringLiteral("Places kept free for human players: bots leave the server to make room.")},
        {QStringLiteral("SpawnRandom_Option"),
         QStringLiteral("Brings in bots picked at random from bots.cfg.")},
        {QStringLiteral("SpawnSpecific_Option"), QStringLiteral("Brings in the bots you tick in the list.")},
        {QStringLiteral("DMBotNum_Combo"), QStringLiteral("How many random bots join the match.")},
        {QStringLiteral("DMSpawn_List"), QStringLiteral("Tick the bots that join the match.")},
        {QStringLiteral("TPBotNum_Combo"),
         QStringLiteral("The most players, bots and humans, a team can have.")},
        {QStringLiteral("JoinTeam_List"), QStringLiteral("The team you play in.")},
        {QStringLiteral("AddTeams_List"), QStringLiteral("Tick the bot teams that play in the match.")},
        {QStringLiteral("CTFBotNum_Combo"), QStringLiteral("How many random bots each team gets.")},
        {QStringLiteral("RedTeam_List"), QStringLiteral("Tick the bots that play for the red team.")},
        {QStringLiteral("BlueTeam_List"), QStringLiteral("Tick the bots that play for the blue team.")},

        // Deathmatch Flags: what the game does with each bit of dmflags.
        {QStringLiteral("Flag_Check(0)"), QStringLiteral("No health packs lie in the map.")},
        {QStringLiteral("Flag_Check(1)"),
         QStringLiteral("No powerups lie in the map: no quad damage, invulnerability, silencer, rebreather, "
                        "environment suit and the like.")},
        {QStringLiteral("Flag_Check(2)"),
         QStringLiteral("A weapon stays where it lies when picked up; a player can take it only when not "
                        "holding it yet.")},
        {QStringLiteral("Flag_Check(3)"), QStringLiteral("Falling from a height does no damage.")},
        {QStringLiteral("Flag_Check(4)"),
         QStringLiteral("Powerups work the moment they are picked up instead of going into the inventory.")},
        {QStringLiteral("Flag_Check(5)"),
         QStringLiteral("When a match ends, the same map starts again instead of the next one.")},
        {QStringLiteral("Flag_Check(6)"), QStringLiteral("Players with the same skin play in one team.")},
        {QStringLiteral("Flag_Check(7)"),
         QStringLiteral("Players with the same model (male, female, cyborg) play in one team.")},
        {QStringLiteral("Flag_Check(8)"), QStringLiteral("Players cannot hurt their teammates.")},
        {QStringLiteral("Flag_Check(9)"),
         QStringLiteral("Players come back at the spawn point farthest from the others instead of a random "
                        "one.")},
        {QStringLiteral("Flag_Check(10)"),
         QStringLiteral("Dead players come back into the game at once, without pressing fire.")},
        {QStringLiteral("Flag_Check(11)"), QStringLiteral("No armour lies in the map.")},
        {QStringLiteral("Flag_Check(12)"),
         QStringLiteral("A player who reaches the map's exit ends the match; without it the exit kills.")},
        {QStringLiteral("Flag_Check(13)"), QStringLiteral("Weapons never run out of ammunition.")},
        {QStringLiteral("Flag_Check(14)"),
         QStringLiteral("A player killed while holding quad damage drops it for others to take.")},
        {QStringLiteral("Flag_Check(15)"), QStringLiteral("Players cannot change their field of view.")},
        {QStringLiteral("Flag_Check(16)"),
         QStringLiteral("Capture the flag: joining players are put into a team instead of choosing one.")},
        {QStringLiteral("Flag_Check(17)"),
         QStringLiteral("Capture the flag: a teammate's shot does not wear down your armour.")},
        {QStringLiteral("Flag_Check(18)"),
         QStringLiteral("Capture the flag: no techs (the resistance, strength, haste and regeneration "
                        "runes) lie in the map.")},

        // Bot Config.
        {QStringLiteral("BotCfg_List"),
         QStringLiteral("The bots of bots.cfg. Click one to see and change its settings.")},
        {QStringLiteral("AddNewBot_Com"),
         QStringLiteral("Adds a new bot to bots.cfg; you are asked its name.")},
        {QStringLiteral("DeleteBot_Com"), QStringLiteral("Removes the chosen bot from bots.cfg.")},
        {QStringLiteral("Model_Combo"), QStringLiteral("The player model the bot looks like.")},
        {QStringLiteral("Skin_Combo"), QStringLiteral("The skin (colours and face) of that model.")},
        {QStringLiteral("Accuracy_Combo"), QStringLiteral("How well the bot aims, from 1 (poorly) to 5.")},
        {QStringLiteral("Agressiveness_Combo"),
         QStringLiteral("How eagerly the bot attacks instead of collecting items, from 1 to 5.")},
        {QStringLiteral("CombatSkills_Combo"),
         QStringLiteral("How well the bot dodges and moves in a fight, from 1 to 5.")},
        {QStringLiteral("FaveWeapon_Combo"), QStringLiteral("The weapon the bot goes for first.")},
        {QStringLiteral("Ping_Text"),
         QStringLiteral("The network delay the bot pretends to have, 0 to 400 milliseconds: a higher ping "
                        "makes it react later.")},
        {QStringLiteral("QuadFreak_Check"), QStringLiteral("The bot goes out of its way for quad damage.")},
        {QStringLiteral("Camper_Check"),
         QStringLiteral("The bot waits in good spots for players to come instead of roaming.")},
        {QStringLiteral("SaveCfg_Com"),
         QStringLiteral("Writes the settings shown into bots.cfg for this bot.")},

        // Chat Editor.
        {QStringLiteral("ChatCategory_List"),
         QStringLiteral(
             "The moments the bots talk at (a kill, a death, ...). Click one to see its phrases.")},
        {QStringLiteral("ChatItems_List"),
         QStringLiteral("What the bots may say at that moment, from chat.txt.")},
        {QStringLiteral("AddChat_Com"),
         QStringLiteral("Adds a phrase. Not available here: add it to chat.txt with \"Open chat.txt\".")},
        {QStringLiteral("EditChat_Com"),
         QStringLiteral(
             "Changes a phrase. Not available here: change it in chat.txt with \"Open chat.txt\".")},
        {QStringLiteral("DeleteChat_Com"),
         QStringLiteral("Removes a phrase. Not available here: remove it from chat.txt with \"Open "
                        "chat.txt\".")},
        {QStringLiteral("OpenChat_Com"),
         QStringLiteral(
             "Opens eraser\\chat.txt in the desktop's text editor, where you change the phrases.")},
        {QStringLiteral("ReloadChat_Com"),
         QStringLiteral("Reads chat.txt again, to show the phrases as you edited them. Writes nothing.")},

        // Map Cycle.
        {QStringLiteral("CycleLongNames_Option"), QStringLiteral("Lists the maps by their full names.")},
        {QStringLiteral("CycleShortNames_Option"), QStringLiteral("Lists the maps by their short codes.")},
        {QStringLiteral("ExistingMaps_List"), QStringLiteral("The maps you can add to the cycle.")},
        {QStringLiteral("CycleMaps_List"),
         QStringLiteral("The maps played one after the other, from maps.txt. After the last the first comes "
                        "again.")},
        {QStringLiteral("AddToEnd_Com"), QStringLiteral("Adds the chosen map to the end of the cycle.")},
        {QStringLiteral("InsertBefore_Com"),
         QStringLiteral("Puts the chosen map into the cycle before the map chosen there.")},
        {QStringLiteral("Remove_Com"), QStringLiteral("Takes the chosen map out of the cycle.")},

        // Available Maps.
        {QStringLiteral("CurMaps_List"), QStringLiteral("The maps Skarnhold knows, by full name.")},
        {QStringLiteral("Edit_Com"), QStringLiteral("Changes the code or the name of the chosen map.")},
        {QStringLiteral("Delete_Com"), QStringLiteral("Removes the chosen map from the list.")},
        {QStringLiteral("ViewDMTP_Option"), QStringLiteral("Shows the maps for deathmatch and teamplay.")},
        {QStringLiteral("ViewCTF_Option"), QStringLiteral("Shows the maps for capture the flag.")},
        {QStringLiteral("ResetMaps_Com"),
         QStringLiteral("Replaces the map list with the maps Skarnhold comes with; your own maps are "
                        "removed.")},
        {QStringLiteral("MapCode_Text"),
         QStringLiteral("The map's file name without .bsp (q2dm1), as the game loads it.")},
        {QStringLiteral("FullName_Text"), QStringLiteral("The map's name as the lists show it.")},
        {QStringLiteral("AddMap_Com"), QStringLiteral("Saves the map into the list.")},
        {QStringLiteral("Cancel_Com"), QStringLiteral("Leaves the map as it was.")},
    };
    // Returned by const reference, so a lookup copies no table and no caller can change an entry;
    // the table lives until the program ends.
    return table;
}

} // namespace

// QHash::value gives a default-constructed QString for a missing key, so an unknown name yields an
// empty string rather than an error or a new entry. The match is exact and case-sensitive:
// "Flag_Check(3)" finds the sentence about falling damage, while "flag_check(3)", "Flag_Check(03)"
// or "Flag_Check(19)" find nothing and give an empty tip.
QString controlTip(const QString& controlName) {
    return tips().value(controlName);
}
