#include "Startup.h"

#include "Batch_Selection.h"
#include "Bots_Cfg.h"
#include "Chat_Phrases.h"
#include "Command_Line.h"
#include "Deathmatch_Flags.h"
#include "Dialogs.h"
#include "Engine_Choice.h"
#include "FileSystem.h"
#include "Game_Directory.h"
#include "Game_Search.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"
#include "Map_Cycle.h"
#include "Map_Lists.h"
#include "Persisted_Options.h"
#include "Roster_Editor.h"
#include "SettingsStore.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

const QString Startup = QStringLiteral("Startup");
const QString ThisVersion = QStringLiteral("1.06");
const QString NoVersion = QStringLiteral("1.00");

void pathError(Main_Form& form) {
    form.dialogs.message(QStringLiteral("Saved path no longer exists!!!"), QStringLiteral("Path Error"),
                         MessageIcon::Critical);
}

// Puts `drive` into a drive selector whose text names another drive, so that it shows the drive of the
// directory beside it (the batch script takes the game drive from Drive1's text).
void showDriveOf(DriveBox& drive, const QString& path) {
    const QChar letter = Drive_Letter_Of(path);
    if (!letter.isNull() && Drive_Letter_Of(drive.drive()) != letter)
        drive.setDrive(Drive_Selector_Text(letter));
}

// Step 6: the saved game drive, or the drive of StartupDir.
void restoreGameDrive(Main_Form& form, const QString& savedDrive) {
    const QChar startupDrive = Drive_Letter_Of(form.StartupDir);
    const QChar letter = savedDrive.isEmpty() ? startupDrive : Drive_Letter_Of(savedDrive);
    if (!form.fs.setCurrentDrive(letter).ok()) {
        // A removable or network drive that is gone: carry on where the program was started.
        form.dialogs.message(QStringLiteral("That drive is currently unavailable"),
                             QStringLiteral("Drive Error"), MessageIcon::Critical);
        if (!form.fs.setCurrentDrive(startupDrive).ok())
            return;
    }
    form.Drive1.setDrive(Drive_Selector_Text(form.fs.currentDrive()));
}

// Shows the directory just entered as the game directory and checks it.
void showGameDirectory(Main_Form& form) {
    const QString dir = form.fs.currentDirectory();
    form.Dir1.setPath(dir);
    showDriveOf(form.Drive1, dir);
    form.Drive1.refresh();
    form.Dir1.refresh();
    // Also when Dir1 already showed this directory and its change handling did not run.
    Check_Game_Directory(form);
}

// Steps 7 and 8: the saved game directory, or StartupDir, then the directory check. When neither holds the
// game, a folder found in the usual places may take their place.
void restoreGameDirectory(Main_Form& form, const QString& savedPath) {
    bool entered = false;
    if (!savedPath.isEmpty()) {
        entered = Enter_Directory(form.fs, savedPath).ok();
        if (!entered)
            pathError(form);
    }
    if (!entered && !Enter_Directory(form.fs, form.StartupDir).ok())
        return;
    showGameDirectory(form);
    Offer_Found_Game_Folder(form);
}

// Step 10: the batch drive; the game drive stays current when it cannot be made current.
void restoreBatchDrive(Main_Form& form, const QString& savedDrive) {
    const QChar gameDrive = form.fs.currentDrive();
    const QChar letter =
        savedDrive.isEmpty() ? Drive_Letter_Of(form.StartupDir) : Drive_Letter_Of(savedDrive);
    form.fs.setCurrentDrive(letter);
    form.Batch_Drive.setDrive(Drive_Selector_Text(form.fs.currentDrive()));
    form.fs.setCurrentDrive(gameDrive);
}

// Step 11: the saved batch directory, or StartupDir.
void restoreBatchDirectory(Main_Form& form, const QString& savedPath) {
    QString dir = form.StartupDir;
    if (!savedPath.isEmpty()) {
        if (form.fs.isDirectory(savedPath))
            dir = form.fs.absolutePath(savedPath);
        else
            pathError(form);
    }
    form.Batch_Dir.setPath(dir);
    showDriveOf(form.Batch_Drive, dir);
    form.Batch_Drive.refresh();
    form.Batch_Dir.refresh();
    Reenter_Game_Directory(form);
}

// Step 23: the roster, with its first bot shown.
void loadRoster(Main_Form& form) {
    if (!Get_Eraser_Bots(form).ok())
        return;
    if (form.BotCfg_List.count() > 0)
        form.BotCfg_List.setListIndex(0);
}

} // namespace

bool Accept_Store(const SettingsStore& store, Dialogs& dialogs) {
    if (!store.openError().isEmpty())
        return dialogs.question(store.openError() +
                                    QStringLiteral("\n\nContinue on default settings, without saving them?"),
                                QStringLiteral("Settings Store Error"), MessageIcon::Critical);
    if (store.readOnly())
        dialogs.message(QStringLiteral("The settings store %1 is read-only: settings will not be saved.")
                            .arg(store.path()),
                        QStringLiteral("Settings Not Saved"), MessageIcon::Warning);
    return true;
}

void Upgrade_Wizard(Main_Form& form) {
    const auto stored = form.store.Lookup(Startup, QStringLiteral("Version"));
    // A store that could not be read may hold every setting: it is neither a first start nor an upgrade.
    if (!stored) {
        form.dialogs.message(stored.error(), QStringLiteral("Settings Not Read"), MessageIcon::Warning);
        return;
    }
    const QString version = stored.value().value_or(NoVersion);
    if (version == NoVersion) {
        // Deleting nothing fails: there were no settings, so this is a first installation.
        const bool removed = form.store.Delete_Application();
        if (const QString damage = form.store.damage(); !damage.isEmpty()) {
            form.dialogs.message(damage, QStringLiteral("Settings Not Read"), MessageIcon::Warning);
            return;
        }
        if (!removed)
            form.dialogs.message(QStringLiteral("Welcome! You have successfully installed version ") +
                                     ThisVersion + QLatin1Char('.'),
                                 QStringLiteral("Successful Install"), MessageIcon::Information);
        else
            form.dialogs.message(QStringLiteral("Your previous version of Skarnhold has just been ") +
                                     QStringLiteral("updated to version ") + ThisVersion,
                                 QStringLiteral("Successfully Updated!"), MessageIcon::Information);
    } else if (version != ThisVersion) {
        form.dialogs.message(QStringLiteral("You have successfully updated Skarnhold version") + version +
                                 QStringLiteral(" to version ") + ThisVersion + QLatin1Char('.'),
                             QStringLiteral("Successfully Updated"), MessageIcon::Information);
    }
    // Written only when it changes, so a store that is read-only is not written at every start.
    if (version != ThisVersion || !stored.value())
        form.store.Save_Setting(Startup, QStringLiteral("Version"), ThisVersion);
}

void Offer_Found_Game_Folder(Main_Form& form) {
    if (Game_Directory_Correct(form) || !form.Find_Game_Folders)
        return;
    const QString found = Choose_Found_Game_Folder(form, form.Find_Game_Folders());
    if (!found.isEmpty() && Enter_Directory(form.fs, found).ok())
        showGameDirectory(form);
}

void Restore_Saved_Options(Main_Form& form, const Startup_Options& saved) {
    Restore_UseBot(form, saved.UseBot);
    Restore_Skill(form, saved.Skill);

    restoreGameDrive(form, saved.Drive);
    restoreGameDirectory(form, saved.Path);
    Restore_LaunchType(form, saved.LaunchType);
    // A native engine takes the batch route away again.
    Fit_Launch_Type_To_Engine(form);
    restoreBatchDrive(form, saved.BatchDrive);
    restoreBatchDirectory(form, saved.BatchPath);
    Search_For_Bots(form);

    // The style switch stores the limit boxes only when they hold a limit; they are empty here, so the
    // stored limits come through untouched and are put into the boxes after it.
    Restore_Style(form, saved.StyleOption);
    Restore_Spawn(form, saved.Spawn);
    Restore_Limits(form, saved.TimeLimit, saved.FragLimit);
    Restore_VWep(form, saved.VWep);
    Restore_DynaLearn(form, saved.DynaLearn);
    Restore_ClientInfo(form, saved.ClientInfo);
    Restore_ClientCommands(form, saved.ClientCommands);
    Restore_Lag(form, saved.Lag);
    Restore_Chat(form, saved.Chat);
    Restore_MatchReport(form, saved.MatchReport);
    Restore_MapOption(form, saved.MapOption);
    Restore_CycleMapNames(form, saved.CycleMapNames);
    Restore_BotNum_Combos(form, saved.DMBotEntities, saved.TPBotEntities, saved.CTFBotEntities);
    Restore_FreeClients(form, saved.FreeClients);
    Restore_Server_Setup(form, saved);
}

void Form_Load(Main_Form& form) {
    // The restores below set off handlers that compose, fill the map lists and read the game folder; the
    // steps that do all of it anyway come last, so until then none of it is done.
    form.Compositions_Held = true;
    form.Map_Fills_Held = true;
    form.Folder_Reads_Held = true;
    const auto release = qScopeGuard([&form] {
        form.Compositions_Held = false;
        form.Map_Fills_Held = false;
        form.Folder_Reads_Held = false;
    });
    Upgrade_Wizard(form);
    if (Presets_Needed(form.store.Read_Setting(Startup, QStringLiteral("PresetAdded"), QStringLiteral("0"))))
        Add_Preset_Maps(form);
    form.StartupDir = form.fs.currentDirectory();
    const Startup_Options saved = Read_Startup_Options(form.store);

    // Filling the boxes runs no handling, so they can all be filled before anything is restored.
    Populate_BotSkill_Combo(form);
    Populate_BotNum_Combos(form);
    Populate_FreeClients_Combo(form);
    // Before the game folder is checked: a native engine's game folder needs no quake2.exe.
    Restore_Engine(form, form.Engine_Override);
    Restore_Saved_Options(form, saved);

    form.Map_Fills_Held = false;
    Refresh_Map_Lists(form);
    form.Folder_Reads_Held = false;
    Populate_CycleMaps_List(form);
    Restore_Flags(form);
    // The models are listed into an empty box by the roster load below, which starts with exactly that.
    Populate_BotSetting_Combos(form);
    loadRoster(form);
    Get_Eraser_Chat(form);
    Restore_BatchFileIndex(form, saved.BatchFileIndex);
    form.Compositions_Held = false;
    Command_Line_Builder(form, form.UseBot_List.listIndex());
    Remember_Restored_Options(form, saved.Stored_Keys);
}

void Restore_Saved_Setup(Main_Form& form) {
    // The window is filled already: a change of game folder reads that folder's files through its own
    // handling, while the compositions and map fills wait for the end, as at start-up.
    form.Compositions_Held = true;
    form.Map_Fills_Held = true;
    const auto release = qScopeGuard([&form] {
        form.Compositions_Held = false;
        form.Map_Fills_Held = false;
    });
    const Startup_Options saved = Read_Startup_Options(form.store);
    // As at start-up, the limit boxes are empty while the style is restored, so that the style switch
    // keeps the stored limits instead of storing the ones on show.
    form.TimeLimit_Text.setText(QString());
    form.FragLimit_Text.setText(QString());
    Restore_Saved_Options(form, saved);

    form.Map_Fills_Held = false;
    Refresh_Map_Lists(form);
    // Restoring only checks boxes, so the boxes the section does not name are unchecked first; each
    // uncheck rewrites the section from the boxes, so the stored entries are read before and put back.
    const SettingPairs flags = form.store.Read_Section(QStringLiteral("Deathmatch Flags"));
    for (int i = 0; i < form.Flag_Check.size(); ++i) {
        const QString caption = form.Flag_Check[i].caption();
        if (std::none_of(flags.cbegin(), flags.cend(),
                         [&](const auto& pair) { return pair.first == caption; }))
            form.Flag_Check[i].setChecked(false);
    }
    form.store.Delete_Section(QStringLiteral("Deathmatch Flags"));
    for (const auto& [key, value] : flags)
        form.store.Save_Setting(QStringLiteral("Deathmatch Flags"), key, value);
    Restore_Flags(form);
    Restore_BatchFileIndex(form, saved.BatchFileIndex);
    form.Compositions_Held = false;
    Command_Line_Builder(form, form.UseBot_List.listIndex());
    // The store holds this setup now, as after a start: shut-down writes what changes from here on.
    Remember_Restored_Options(form, saved.Stored_Keys);
}

void Form_Unload(Main_Form& form) {
    // The user was told at start that nothing would be saved.
    if (form.store.readOnly())
        return;
    // Closing goes on whatever happens, but options the store refused are not lost without a word.
    const Status saved = Save_Startup_Options(form);
    if (!saved.ok())
        form.dialogs.message(saved.error(), QStringLiteral("Settings Not Saved"), MessageIcon::Warning);
}
