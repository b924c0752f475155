/*
 * Builds the main window's model. The constructor takes the form's services from Services, sets
 * starting values through the controls' own setters and stacks the three style frames. controls()
 * hands a view every control in one fixed order. reportWrite keeps a per-file record of failed
 * writes and shows it in WriteStatus_Label. setFocus records the focused control and raises a text
 * box's GotFocus.
 */
#include "Main_Form.h"

#include <array>

// Maps a flag index to a fixed caption. at() throws std::out_of_range for any index outside 0..18,
// so callers must stay within the nineteen captions listed.
QString Main_Form::flagCaption(int index) {
    static const std::array<const char*, 19> captions = {
        "No Health",     "No Powerups",     "Weapons Stay",        "No Fall Damage",       "Instant Powerups",
        "Same Map",      "Teams by Skin",   "Teams by Model",      "No Friendly Fire",     "Spawn Farthest",
        "Force Respawn", "No Armour",       "Allow Exit",          "Infinite Ammo",        "Quad Drop",
        "Fixed FOV",     "CTF: Force Join", "CTF: Armour Protect", "CTF: No Tech Powerups"};
    // fromLatin1 matches the plain ASCII captions in the table.
    return QString::fromLatin1(captions.at(index));
}

// Starting values go through the setters, so each one notifies its observers and would run any
// handler already assigned by this point.
Main_Form::Main_Form(Services services)
    : store(services.store), fs(services.fs), dialogs(services.dialogs), starter(services.starter) {
    // Launch_Com starts disabled. Its click() does nothing until something enables it, although
    // its Click can still be called directly.
    Launch_Com.setEnabled(false);
    Batch_Text.setReadOnly(true);
    // The four entries must be added before setListIndex(0), which ignores an index past the end
    // and would otherwise leave the combo's text empty.
    Engine_Combo.addItems({QStringLiteral("Windows game through Wine"), QStringLiteral("Yamagi Quake II"),
                           QStringLiteral("Q2PRO"), QStringLiteral("Other engine")});
    // Selecting entry 0 sets the combo's text to the first engine entry and runs its Click, if one
    // is wired.
    Engine_Combo.setListIndex(0);
    // LMap_Option and ViewDMTP_Option are each selected within their own option group, which
    // quietly clears that group's other buttons.
    LMap_Option.setValue(true);
    ViewDMTP_Option.setValue(true);
    AddChat_Com.setEnabled(false);
    EditChat_Com.setEnabled(false);
    DeleteChat_Com.setEnabled(false);
    // OpenChat_Com starts disabled together with the other chat and map editing buttons; their
    // click() calls do nothing until they are enabled.
    OpenChat_Com.setEnabled(false); // until a game folder with the file is read
    Edit_Com.setEnabled(false);
    Delete_Com.setEnabled(false);
    AddMap_Com.setEnabled(false);
    Cancel_Com.setEnabled(false);
    // The three frames share one list that includes each of them. bringToFront on any one demotes
    // the other two, and none is in front until one is brought forward.
    std::vector<Frame*> styleFrames{&Deathmatch_Frame, &Teamplay_Frame, &CTF_Frame};
    for (Frame* f : styleFrames)
        f->stackWith(styleFrames);
}

// Only a text box gets a focus event; for any other control the focus is just recorded. The
// previous control gets no LostFocus here.
void Main_Form::setFocus(Control& control) {
    focused = &control;
    if (auto* box = dynamic_cast<TextBox*>(&control))
        box->enter();
}

void Main_Form::reportWrite(const QString& file, const Status& status) {
    // known is read before the map changes so that a success can tell a recovery from a file that
    // never failed.
    const bool known = failedWrites_.contains(file);
    // A success for a file never reported as failing returns early and leaves the label alone. A
    // failure stores or overwrites that file's error, and a later success removes it. For example,
    // a.cfg fails, then b.cfg fails, then a.cfg succeeds: only b.cfg's error stays.
    if (!status.ok())
        failedWrites_.insert(file, status.error());
    else if (known)
        failedWrites_.remove(file);
    else
        return;
    // Every file that is stale is named, each on its line, in the order of their paths.
    WriteStatus_Label.setCaption(failedWrites().join(QLatin1Char('\n')));
}

QStringList Main_Form::failedWrites() const {
    // Gives the stored error texts, one per failing file, without the file names themselves.
    return failedWrites_.values();
}

// The pointers point into this form, so they stay valid only while the form lives. A control
// missing from this list is never handed to anything that walks it.
std::vector<Control*> Main_Form::controls() {
    std::vector<Control*> all{&CommLine_Frame,
                              &CommLine_Text,
                              &Launch_Com,
                              &WriteStatus_Label,
                              &GameStatus_Label,
                              &LaunchNotice_Label,
                              &MatchCheck_Label,
                              &Directory_Frame,
                              &Drive1,
                              &Dir1,
                              &ExeFound_Label,
                              &Exec_Frame,
                              &Engine_Label,
                              &Engine_Combo,
                              &EngineChoose_Com,
                              &EnginePath_Label,
                              &ExeLaunch_Option,
                              &BatchLaunch_Option,
                              &Batch_Drive,
                              &Batch_Dir,
                              &Batch_File,
                              &Batch_Text,
                              &General_Frame,
                              &UseVWep_Check,
                              &DynaLearn_Check,
                              &ClientInfo_Check,
                              &ClientCommands_Check,
                              &BotChat_Check,
                              &TimeLimit_Label,
                              &TimeLimit_Text,
                              &FragLimit_Label,
                              &FragLimit_Text,
                              &Lag_Label,
                              &Lag_Text,
                              &Map_Frame,
                              &LMap_Option,
                              &SMap_Option,
                              &Map_List,
                              &UseBot_Frame,
                              &UseBot_List,
                              &Style_Frame,
                              &DM_Option,
                              &TP_Option,
                              &CTF_Option,
                              &Generic_Frame,
                              &BotSkill_Label,
                              &BotSkill_Combo,
                              &FreeClients_Label,
                              &FreeClients_Combo,
                              &Spawn_Frame,
                              &SpawnRandom_Option,
                              &SpawnSpecific_Option,
                              &Deathmatch_Frame,
                              &DMBotNum_Label,
                              &DMBotNum_Combo,
                              &DMSpawn_Label,
                              &DMSpawn_List,
                              &Teamplay_Frame,
                              &TPBotNum_Label,
                              &TPBotNum_Combo,
                              &JoinTeam_Label,
                              &JoinTeam_List,
                              &AddTeams_Label,
                              &AddTeams_List,
                              &CTF_Frame,
                              &CTFBotNum_Label,
                              &CTFBotNum_Combo,
                              &RedTeam_Label,
                              &RedTeam_List,
                              &BlueTeam_Label,
                              &BlueTeam_List,
                              &Flag_Frame};
    // Flag_Check is indexed, so its boxes follow Flag_Frame one at a time in index order, before
    // the Bot Config controls.
    for (int i = 0; i < Flag_Check.size(); ++i)
        all.push_back(&Flag_Check[i]);
    // The remaining controls are appended in the order written, after every flag box.
    for (Control* c : std::initializer_list<Control*>{&BotCfg_Frame,
                                                      &BotCfg_List,
                                                      &AddNewBot_Com,
                                                      &DeleteBot_Com,
                                                      &BotSettings_Frame,
                                                      &Model_Label,
                                                      &Model_Combo,
                                                      &Skin_Label,
                                                      &Skin_Combo,
                                                      &Accuracy_Label,
                                                      &Accuracy_Combo,
                                                      &Agressiveness_Label,
                                                      &Agressiveness_Combo,
                                                      &CombatSkills_Label,
                                                      &CombatSkills_Combo,
                                                      &FaveWeapon_Label,
                                                      &FaveWeapon_Combo,
                                                      &Ping_Label,
                                                      &Ping_Text,
                                                      &PingHint_Label,
                                                      &QuadFreak_Check,
                                                      &Camper_Check,
                                                      &SaveCfg_Com,
                                                      &ChatCategory_List,
                                                      &ChatItems_List,
                                                      &AddChat_Com,
                                                      &EditChat_Com,
                                                      &DeleteChat_Com,
                                                      &ChatSource_Label,
                                                      &OpenChat_Com,
                                                      &ReloadChat_Com,
                                                      &CycleLongNames_Option,
                                                      &CycleShortNames_Option,
                                                      &ExistingMaps_List,
                                                      &CycleMaps_List,
                                                      &AddToEnd_Com,
                                                      &InsertBefore_Com,
                                                      &Remove_Com,
                                                      &CurMaps_Frame,
                                                      &CurMaps_List,
                                                      &Edit_Com,
                                                      &Delete_Com,
                                                      &ViewDMTP_Option,
                                                      &ViewCTF_Option,
                                                      &ResetMaps_Com,
                                                      &AddMap_Frame,
                                                      &MapCode_Label,
                                                      &MapCode_Text,
                                                      &FullName_Label,
                                                      &FullName_Text,
                                                      &AddMap_Com,
                                                      &Cancel_Com})
        all.push_back(c);
    return all;
}
