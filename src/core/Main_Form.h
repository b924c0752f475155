#pragma once

#include "BotRecord.h"
#include "Controls.h"
#include "Result.h"
#include "Server_Setup.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A control array: elements indexed from 0 that share one handler receiving the index.
template <class T, int N> class ControlArray {
public:
    template <class Make> explicit ControlArray(Make make) {
        for (int i = 0; i < N; ++i)
            items_[i] = make(i);
    }
    T& operator[](int index) { return *items_[index]; }
    const T& operator[](int index) const { return *items_[index]; }
    static constexpr int size() { return N; }

private:
    std::array<std::unique_ptr<T>, N> items_;
};

class SettingsStore;
class FileSystem;
class Dialogs;
class ProcessStarter;
class Match_Checker;

// The host services the window's logic talks to.
struct Services {
    SettingsStore& store;
    FileSystem& fs;
    Dialogs& dialogs;
    ProcessStarter& starter;
};

// The main window as a plain record: every control under its own name with its initial state, the window
// variables, and the host services. The handlers are wired by Wire_Main_Form (startup library), so a
// headless test and the real window run the same wiring.
struct Main_Form {
    explicit Main_Form(Services services);
    Main_Form(const Main_Form&) = delete;
    Main_Form& operator=(const Main_Form&) = delete;

    SettingsStore& store;
    FileSystem& fs;
    Dialogs& dialogs;
    ProcessStarter& starter;

    // The window.
    Label Caption{QStringLiteral("Main_Form"), QStringLiteral("Skarnhold - v1.06")};
    Frame CommLine_Frame{QStringLiteral("CommLine_Frame"), QStringLiteral("Current Command Line")};
    TextBox CommLine_Text{QStringLiteral("CommLine_Text"), 0, true};
    Button Launch_Com{QStringLiteral("Launch_Com"), QStringLiteral("Launch!! ")};
    // The last failed write of a file the game or the user needs, shown under the command line until the
    // next write of that file succeeds; empty when every write succeeded.
    Label WriteStatus_Label{QStringLiteral("WriteStatus_Label")};
    // Whether the game started by the last launch is running, or how it ended; empty before a launch.
    Label GameStatus_Label{QStringLiteral("GameStatus_Label")};
    // What the last composition left out of launcher.cfg because the game would misread it; empty when
    // nothing was left out.
    Label LaunchNotice_Label{QStringLiteral("LaunchNotice_Label")};
    // Under the command line: what the match check found at the last composition ("Ready", "2 problems,
    // 1 warning"); empty while no check is wired.
    Label MatchCheck_Label{QStringLiteral("MatchCheck_Label")};

    // Quake Config.
    Frame Directory_Frame{QStringLiteral("Directory_Frame"), QStringLiteral("Quake2 Directory")};
    DriveBox Drive1{QStringLiteral("Drive1")};
    DirBox Dir1{QStringLiteral("Dir1")};
    Label ExeFound_Label{QStringLiteral("ExeFound_Label")};
    Frame Exec_Frame{QStringLiteral("Exec_Frame"), QStringLiteral("Quake2 Launch Options")};
    // The program that plays: the Windows game through Wine, or a native engine (entries in EngineKind
    // order), with the file it starts or why none was found.
    Label Engine_Label{QStringLiteral("Engine_Label"), QStringLiteral("Engine:")};
    ComboBox Engine_Combo{QStringLiteral("Engine_Combo")};
    Button EngineChoose_Com{QStringLiteral("EngineChoose_Com"), QStringLiteral("Choose...")};
    Label EnginePath_Label{QStringLiteral("EnginePath_Label")};
    OptionGroup LaunchType_Group;
    OptionButton ExeLaunch_Option{QStringLiteral("ExeLaunch_Option"),
                                  QStringLiteral("Launch using the 'quake2.exe' file"), LaunchType_Group};
    OptionButton BatchLaunch_Option{QStringLiteral("BatchLaunch_Option"),
                                    QStringLiteral("Launch using a batch file"), LaunchType_Group};
    DriveBox Batch_Drive{QStringLiteral("Batch_Drive")};
    DirBox Batch_Dir{QStringLiteral("Batch_Dir")};
    FileBox Batch_File{QStringLiteral("Batch_File"), QStringLiteral("*.bat")};
    TextBox Batch_Text{QStringLiteral("Batch_Text"), 0, true};

    // Game Config.
    Frame General_Frame{QStringLiteral("General_Frame"), QStringLiteral("General Options")};
    CheckBox UseVWep_Check{QStringLiteral("UseVWep_Check"), QStringLiteral("Use View Weapons (VWep) Mod")};
    CheckBox DynaLearn_Check{QStringLiteral("DynaLearn_Check"), QStringLiteral("Use Dynamic Learning")};
    CheckBox ClientInfo_Check{QStringLiteral("ClientInfo_Check"),
                              QStringLiteral("Show Bot Info to Connecting Clients")};
    CheckBox ClientCommands_Check{QStringLiteral("ClientCommands_Check"),
                                  QStringLiteral("Allow Client Commands")};
    CheckBox BotChat_Check{QStringLiteral("BotChat_Check"), QStringLiteral("Allow Bot Chat")};
    // Asks the game for its console log, which the match report is read from.
    CheckBox MatchReport_Check{QStringLiteral("MatchReport_Check"), QStringLiteral("Keep a match report")};
    Label TimeLimit_Label{QStringLiteral("TimeLimit_Label"), QStringLiteral("Time Limit:")};
    TextBox TimeLimit_Text{QStringLiteral("TimeLimit_Text"), 3};
    Label FragLimit_Label{QStringLiteral("FragLimit_Label"), QStringLiteral("Frag Limit:")};
    TextBox FragLimit_Text{QStringLiteral("FragLimit_Text"), 3};
    Label Lag_Label{QStringLiteral("Lag_Label"), QStringLiteral("Simulated Latency:")};
    TextBox Lag_Text{QStringLiteral("Lag_Text"), 3};
    Frame Map_Frame{QStringLiteral("Map_Frame"), QStringLiteral("Map to Play")};
    OptionGroup MapOption_Group;
    OptionButton LMap_Option{QStringLiteral("LMap_Option"), QStringLiteral("Use long map names"),
                             MapOption_Group};
    OptionButton SMap_Option{QStringLiteral("SMap_Option"), QStringLiteral("Use short map names"),
                             MapOption_Group};
    ListBox Map_List{QStringLiteral("Map_List")};
    Frame UseBot_Frame{QStringLiteral("UseBot_Frame"), QStringLiteral("Bot to Use")};
    ListBox UseBot_List{QStringLiteral("UseBot_List")};

    // Game Style.
    Frame Style_Frame{QStringLiteral("Style_Frame"), QStringLiteral("Game Style")};
    OptionGroup Style_Group;
    OptionButton DM_Option{QStringLiteral("DM_Option"), QStringLiteral("Deathmatch"), Style_Group};
    OptionButton TP_Option{QStringLiteral("TP_Option"), QStringLiteral("Teamplay"), Style_Group};
    OptionButton CTF_Option{QStringLiteral("CTF_Option"), QStringLiteral("Capture The Flag"), Style_Group};
    Frame Generic_Frame{QStringLiteral("Generic_Frame"), QStringLiteral("Generic Options")};
    Label BotSkill_Label{QStringLiteral("BotSkill_Label"), QStringLiteral("Bot Skill:")};
    ComboBox BotSkill_Combo{QStringLiteral("BotSkill_Combo")};
    Label FreeClients_Label{QStringLiteral("FreeClients_Label"), QStringLiteral("Free Clients:")};
    ComboBox FreeClients_Combo{QStringLiteral("FreeClients_Combo")};
    Frame Spawn_Frame{QStringLiteral("Spawn_Frame"), QStringLiteral("Spawning Options")};
    OptionGroup Spawn_Group;
    OptionButton SpawnRandom_Option{QStringLiteral("SpawnRandom_Option"), QStringLiteral("Spawn Random Bots"),
                                    Spawn_Group};
    OptionButton SpawnSpecific_Option{QStringLiteral("SpawnSpecific_Option"),
                                      QStringLiteral("Spawn Specific Bots"), Spawn_Group};
    Frame Deathmatch_Frame{QStringLiteral("Deathmatch_Frame"), QStringLiteral("Deathmatch Options")};
    Label DMBotNum_Label{QStringLiteral("DMBotNum_Label"), QStringLiteral("Number of Bots:")};
    ComboBox DMBotNum_Combo{QStringLiteral("DMBotNum_Combo")};
    Label DMSpawn_Label{QStringLiteral("DMSpawn_Label"), QStringLiteral("Specific Bots Available")};
    ListBox DMSpawn_List{QStringLiteral("DMSpawn_List"), true};
    Frame Teamplay_Frame{QStringLiteral("Teamplay_Frame"), QStringLiteral("Teamplay Options")};
    Label TPBotNum_Label{QStringLiteral("TPBotNum_Label"),
                         QStringLiteral("Maximum number of players per team:")};
    ComboBox TPBotNum_Combo{QStringLiteral("TPBotNum_Combo")};
    Label JoinTeam_Label{QStringLiteral("JoinTeam_Label"), QStringLiteral("Join Team:")};
    ListBox JoinTeam_List{QStringLiteral("JoinTeam_List")};
    Label AddTeams_Label{QStringLiteral("AddTeams_Label"), QStringLiteral("Add teams:")};
    ListBox AddTeams_List{QStringLiteral("AddTeams_List"), true};
    Frame CTF_Frame{QStringLiteral("CTF_Frame"), QStringLiteral("Capture the Flag Options")};
    Label CTFBotNum_Label{QStringLiteral("CTFBotNum_Label"),
                          QStringLiteral("Number of random bots per team:")};
    ComboBox CTFBotNum_Combo{QStringLiteral("CTFBotNum_Combo")};
    Label RedTeam_Label{QStringLiteral("RedTeam_Label"), QStringLiteral("Red Team:")};
    ListBox RedTeam_List{QStringLiteral("RedTeam_List"), true};
    Label BlueTeam_Label{QStringLiteral("BlueTeam_Label"), QStringLiteral("Blue Team:")};
    ListBox BlueTeam_List{QStringLiteral("BlueTeam_List"), true};

    // Deathmatch Flags.
    Frame Flag_Frame{QStringLiteral("Flag_Frame"), QStringLiteral("Deathmatch Flags")};
    static QString flagCaption(int index);
    ControlArray<CheckBox, 19> Flag_Check{[](int i) {
        return std::make_unique<CheckBox>(QStringLiteral("Flag_Check(%1)").arg(i), flagCaption(i));
    }};

    // Bot Config.
    Frame BotCfg_Frame{QStringLiteral("BotCfg_Frame"), QStringLiteral("Current List of Bots")};
    ListBox BotCfg_List{QStringLiteral("BotCfg_List")};
    Button AddNewBot_Com{QStringLiteral("AddNewBot_Com"), QStringLiteral("Add New Bot")};
    Button DeleteBot_Com{QStringLiteral("DeleteBot_Com"), QStringLiteral("Delete Bot")};
    Frame BotSettings_Frame{QStringLiteral("BotSettings_Frame"), QStringLiteral("Bot Settings")};
    Label Model_Label{QStringLiteral("Model_Label"), QStringLiteral("Bot Model:")};
    ComboBox Model_Combo{QStringLiteral("Model_Combo"), true};
    Label Skin_Label{QStringLiteral("Skin_Label"), QStringLiteral("Bot Skin:")};
    ComboBox Skin_Combo{QStringLiteral("Skin_Combo"), true};
    Label Accuracy_Label{QStringLiteral("Accuracy_Label"), QStringLiteral("Firing Accuracy:")};
    ComboBox Accuracy_Combo{QStringLiteral("Accuracy_Combo")};
    Label Agressiveness_Label{QStringLiteral("Agressiveness_Label"), QStringLiteral("Agressiveness:")};
    ComboBox Agressiveness_Combo{QStringLiteral("Agressiveness_Combo")};
    Label CombatSkills_Label{QStringLiteral("CombatSkills_Label"), QStringLiteral("Combat Skills:")};
    ComboBox CombatSkills_Combo{QStringLiteral("CombatSkills_Combo")};
    Label FaveWeapon_Label{QStringLiteral("FaveWeapon_Label"), QStringLiteral("Favourite Weapon:")};
    ComboBox FaveWeapon_Combo{QStringLiteral("FaveWeapon_Combo")};
    Label Ping_Label{QStringLiteral("Ping_Label"), QStringLiteral("Average Ping:")};
    TextBox Ping_Text{QStringLiteral("Ping_Text"), 3};
    Label PingHint_Label{QStringLiteral("PingHint_Label"), QStringLiteral("0 - 400 ms")};
    CheckBox QuadFreak_Check{QStringLiteral("QuadFreak_Check"), QStringLiteral("Quad Freak")};
    CheckBox Camper_Check{QStringLiteral("Camper_Check"), QStringLiteral("Camper")};
    Button SaveCfg_Com{QStringLiteral("SaveCfg_Com"), QStringLiteral("Save Settings")};

    // Chat Editor.
    ListBox ChatCategory_List{QStringLiteral("ChatCategory_List")};
    ListBox ChatItems_List{QStringLiteral("ChatItems_List")};
    Button AddChat_Com{QStringLiteral("AddChat_Com"), QStringLiteral("Add New Phrase")};
    Button EditChat_Com{QStringLiteral("EditChat_Com"), QStringLiteral("Edit Existing Phrase")};
    Button DeleteChat_Com{QStringLiteral("DeleteChat_Com"), QStringLiteral("Delete Phrase")};
    // The page changes nothing itself: it says where the phrases come from, opens that file in the desktop's
    // editor and reads it again after an edit.
    Label ChatSource_Label{QStringLiteral("ChatSource_Label"),
                           QStringLiteral("The bots' phrases come from eraser\\chat.txt in the game folder; "
                                          "they are changed by editing that file.")};
    Button OpenChat_Com{QStringLiteral("OpenChat_Com"), QStringLiteral("Open chat.txt")};
    Button ReloadChat_Com{QStringLiteral("ReloadChat_Com"), QStringLiteral("Reload")};

    // Map Cycle.
    OptionGroup CycleNames_Group;
    OptionButton CycleLongNames_Option{QStringLiteral("CycleLongNames_Option"),
                                       QStringLiteral("Use Long Map Names"), CycleNames_Group};
    OptionButton CycleShortNames_Option{QStringLiteral("CycleShortNames_Option"),
                                        QStringLiteral("Use Short Map Names"), CycleNames_Group};
    ListBox ExistingMaps_List{QStringLiteral("ExistingMaps_List")};
    ListBox CycleMaps_List{QStringLiteral("CycleMaps_List")};
    Button AddToEnd_Com{QStringLiteral("AddToEnd_Com"), QStringLiteral("Add To End >>")};
    Button InsertBefore_Com{QStringLiteral("InsertBefore_Com"), QStringLiteral("Insert Before >>")};
    Button Remove_Com{QStringLiteral("Remove_Com"), QStringLiteral("<< Remove")};

    // Available Maps.
    Frame CurMaps_Frame{QStringLiteral("CurMaps_Frame"), QStringLiteral("Available Maps")};
    ListBox CurMaps_List{QStringLiteral("CurMaps_List")};
    Button Edit_Com{QStringLiteral("Edit_Com"), QStringLiteral("Edit Map")};
    Button Delete_Com{QStringLiteral("Delete_Com"), QStringLiteral("Delete Map")};
    OptionGroup View_Group;
    OptionButton ViewDMTP_Option{QStringLiteral("ViewDMTP_Option"),
                                 QStringLiteral("View Deathmatch / Teamplay Maps"), View_Group};
    OptionButton ViewCTF_Option{QStringLiteral("ViewCTF_Option"),
                                QStringLiteral("View Capture The Flag Maps"), View_Group};
    Button ResetMaps_Com{QStringLiteral("ResetMaps_Com"),
                         QStringLiteral("Reset all map data to default values")};
    Frame AddMap_Frame{QStringLiteral("AddMap_Frame"), QStringLiteral("Add New Map")};
    Label MapCode_Label{QStringLiteral("MapCode_Label"), QStringLiteral("Map Code:")};
    TextBox MapCode_Text{QStringLiteral("MapCode_Text"), 10};
    Label FullName_Label{QStringLiteral("FullName_Label"), QStringLiteral("Full Map Name:")};
    TextBox FullName_Text{QStringLiteral("FullName_Text"), 25};
    Button AddMap_Com{QStringLiteral("AddMap_Com"), QStringLiteral("Save Map")};
    Button Cancel_Com{QStringLiteral("Cancel_Com"), QStringLiteral("Cancel")};

    // Window variables.
    QString StartupDir;
    int SavedUseBot = 0;
    std::vector<BotRecord> BotRoster;
    QStringList TeamNames;
    QString TeamLines;
    // Slots 1 to 8 hold the phrases of the first eight chat categories, in file order; slot 0 is unused.
    std::array<QStringList, 9> ChatPhrases;
    int Edit_Mode = 0;
    QString Old_Full_Name;
    // The section ("Maps" or "CTFMaps") an edit of the map editor began in, so it ends there too.
    QString Edit_Section;
    // The game directory whose bots.cfg the roster was loaded from; edits refuse to write it elsewhere.
    QString RosterDir;
    // Lines of bots.cfg that could not be read at the last load; a save that would drop them asks first.
    QStringList UnreadBotLines;
    // The lines of maps.txt as last read or written; the rotation list shows the maps they hold.
    QStringList CycleLines;
    // The lines after "[view weapons]" in bots.cfg as read, so a save keeps the models a user listed there.
    QStringList ViewWeaponLines;
    // The engine program the player picked for the entry "Other engine" (a host path).
    QString EnginePath;
    // An engine given for this run only (--engine); start-up uses it in place of the stored one.
    QString Engine_Override;
    // Whether the batch launch was selected when a native engine took its place, to select it again when
    // the player goes back to Wine.
    bool BatchBeforeNative = false;
    // Whether the last composition wrote skarnhld.bat, so a batch launch never runs a stale script.
    bool BatchScriptCurrent = false;
    // Why the last composition was refused (a value that cannot go into the command line or the files the
    // game and cmd run); empty when it composed. The command line box then shows the reason instead.
    QString Composition_Refused;
    // Why the last composition left no current skarnhld.bat, for the Launch button to say.
    QString BatchScriptError;
    // While start-up restores the controls one by one, the handlers it sets off would compose the command
    // line, refill the map lists and read the game folder's models, roster, rotation and phrases again and
    // again. Start-up holds these back and does each once, at the step that does it anyway.
    bool Compositions_Held = false;
    bool Map_Fills_Held = false;
    bool Folder_Reads_Held = false;

    // The "Startup" texts as start-up left them, for the keys the store held then. Shut-down writes such a
    // key only when its text changed during the run, so an option this run left alone keeps what the store
    // holds (another copy's change, or a saved folder that was missing at start); a key the store did not
    // hold is added only while it still holds none. Without a start-up, shut-down writes every key.
    std::optional<QHash<QString, QString>> Restored_Options;

    // The control that has the focus (a view moves its own focus to match); setFocus runs GotFocus.
    Control* focused = nullptr;
    void setFocus(Control& control);

    // The match check behind MatchCheck_Label, set by Wire_Match_Check; null in a form without it.
    std::shared_ptr<Match_Checker> Match_Check;

    // Window-level hooks, wired like the controls' handlers.
    std::function<void()> About_MenuItem_Click;
    // Shows a game log to the user; unset where there is no window.
    std::function<void(const QString& logFile)> Show_Game_Log;
    // Opens a host file with the desktop's default program; false when it could not. Unset where there is
    // no desktop.
    std::function<bool(const QString& hostPath)> Open_With_Desktop;

    // A game a launch started: when, and where its output goes.
    struct GameRun {
        QDateTime started;
        QString logFile;
    };
    GameRun Game; // the newest launch
    // Runs once a game a launch started has ended, with that launch (the match report keeps its log).
    std::function<void(const GameRun& run)> Game_Finished;
    int Games_Running = 0;
    // What the output of the game that ended last says went wrong; empty when nothing known was found.
    QString Game_Failure;
    // Whether a launch watches the game until it ends (the window, --wait) or lets it go once started.
    bool Watch_Game = true;
    // Drive letters the Wine prefix lacks are added without asking (--map-drives).
    bool Map_Drives = false;

    // How the match is played and the server's settings (the Play with Friends window).
    Server_Setup Server;
    // The remote-console key launcher.cfg gives a server this run hosts, so that Stop Server can ask the game
    // itself to quit; made once a run, on the first hosted launch.
    QString Server_Stop_Key;

    // Looks for game folders in the usual places when start-up finds none; unset, start-up does not look.
    std::function<QStringList()> Find_Game_Folders;
    // Whether a game folder found so is taken without asking (the modes without a window).
    bool Take_Found_Game_Folder = false;

    // All controls, for views and tests that walk them.
    std::vector<Control*> controls();

    // Records the outcome of writing a file for the status line: a failure is shown until that file is
    // written successfully again; several failed files are each named.
    void reportWrite(const QString& file, const Status& status);
    // The messages of the files whose last write failed.
    QStringList failedWrites() const;

private:
    QMap<QString, QString> failedWrites_; // file -> the message of its failed write
};
