#include "Game_Directory.h"

#include "Bots_Cfg.h"
#include "Chat_Phrases.h"
#include "Command_Line.h"
#include "Dialogs.h"
#include "Engine.h"
#include "Engine_Choice.h"
#include "FileSystem.h"
#include "Main_Form.h"
#include "Map_Cycle.h"
#include "Player_Models.h"
#include "WindowsPath.h"

namespace {

const QString CorrectDirectory = QStringLiteral("Correct directory");

bool gameFileExists(const Main_Form& form, const QString& relativePath) {
    return form.fs.exists(gameFilePath(form.Dir1.path(), relativePath));
}

// "C:\" for "C:\Quake2"; empty when the path names no drive.
QString driveRoot(const QString& winPath) {
    if (Drive_Letter_Of(winPath).isNull() || winPath.size() < 2 || winPath[1] != QLatin1Char(':'))
        return {};
    return winPath.left(2) + QLatin1Char('\\');
}

// Enables `control` when its pack is installed; otherwise disables it and says why in its tool tip. Neither
// changes its value, and enabling keeps whatever tool tip it had.
void enableForPack(const Main_Form& form, Control& control, const QString& pack, const QString& missingTip) {
    if (gameFileExists(form, pack)) {
        control.setEnabled(true);
    } else {
        control.setEnabled(false);
        control.setToolTip(missingTip);
    }
}

} // namespace

QString Drive_Selector_Text(QChar letter) {
    return QString(letter.toLower()) + QLatin1Char(':');
}

QChar Drive_Letter_Of(const QString& text) {
    if (text.isEmpty())
        return {};
    const QChar c = text[0].toUpper();
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? c : QChar();
}

Status Enter_Directory(FileSystem& fs, const QString& winPath) {
    const QChar letter = Drive_Letter_Of(winPath);
    if (!letter.isNull()) {
        const Status drive = fs.setCurrentDrive(letter);
        if (!drive.ok())
            return drive;
    }
    return fs.setCurrentDirectory(winPath);
}

bool Enter_Selected_Drive(Main_Form& form, DriveBox& box, const QString& fallbackPath) {
    // Set while the selector is put back: a fallback drive that fails as well must not start another round.
    static bool fallingBack = false;
    const QChar letter = Drive_Letter_Of(box.drive());
    if (!letter.isNull() && form.fs.setCurrentDrive(letter).ok())
        return true;
    if (fallingBack)
        return false;
    form.dialogs.message(QStringLiteral("That drive is currently unavailable"), QStringLiteral("Drive Error"),
                         MessageIcon::Critical);
    QChar fallback = Drive_Letter_Of(fallbackPath);
    if (fallback.isNull())
        fallback = form.fs.currentDrive();
    if (!fallback.isNull()) {
        fallingBack = true;
        box.setDrive(Drive_Selector_Text(fallback));
        fallingBack = false;
    }
    return false;
}

void Reenter_Game_Directory(Main_Form& form) {
    const QString dir = form.Dir1.path();
    if (!dir.isEmpty()) {
        Enter_Directory(form.fs, dir);
        return;
    }
    const QChar drive = Drive_Letter_Of(form.Drive1.drive());
    if (!drive.isNull())
        form.fs.setCurrentDrive(drive);
}

void Drive1_Change(Main_Form& form) {
    if (!Enter_Selected_Drive(form, form.Drive1, form.Dir1.path()))
        return;
    form.Dir1.setPath(form.fs.currentDirectory(Drive_Letter_Of(form.Drive1.drive())));
}

void Dir1_Change(Main_Form& form) {
    const QString dir = form.Dir1.path();
    if (!Enter_Directory(form.fs, dir).ok()) {
        // Removed since it was listed: show the drive's root instead, whose own change handling does the
        // rest.
        const QString root = driveRoot(dir);
        if (!root.isEmpty() && root != dir) {
            form.Dir1.setPath(root);
            return;
        }
    }
    form.Dir1.refresh();
    // Whatever script lies in this directory was not written for the options shown; the next composition
    // writes a current one.
    form.BatchScriptCurrent = false;
    form.BatchScriptError.clear();

    Check_Game_Directory(form);
    Search_For_Bots(form);
    // Start-up reads the folder once it has settled on one (the folder it starts in may be passed through).
    if (!form.Folder_Reads_Held) {
        if (Game_Directory_Correct(form)) {
            form.Model_Combo.clear();
            Search_For_Models(form);
        }
        if (form.UseBot_List.listIndex() == 0) {
            // Each step goes on whatever the one before it did; the roster load reports its own failures.
            form.BotCfg_List.clear();
            Get_Eraser_Bots(form);
            form.BotCfg_List.setListIndex(0);
        }
        // The rotation and the phrases shown are always those of the directory the buttons write into.
        Populate_CycleMaps_List(form);
        Get_Eraser_Chat(form);
    }
    Show_Engine(form);
    Compose_Command_Line(form);
}

void Check_Game_Directory(Main_Form& form) {
    // A native engine brings its own program: the game's data folder baseq2 marks the game folder then.
    const bool found = form.fs.isFile(gameFilePath(form.Dir1.path(), QStringLiteral("quake2.exe"))) ||
                       (Native_Engine_Chosen(form) &&
                        form.fs.isDirectory(gameFilePath(form.Dir1.path(), QStringLiteral("baseq2"))));
    form.ExeFound_Label.setCaption(found ? CorrectDirectory : QStringLiteral("Incorrect directory!!!"));
}

bool Game_Directory_Correct(const Main_Form& form) {
    return form.ExeFound_Label.caption() == CorrectDirectory;
}

void Search_For_Bots(Main_Form& form) {
    form.UseBot_List.clear();
    // A file named "eraser" counts as well: only the name is looked for.
    if (Game_Directory_Correct(form) && gameFileExists(form, QStringLiteral("eraser")))
        form.UseBot_List.addItem(QStringLiteral("Eraser Bot"));
    if (form.SavedUseBot == -1)
        form.SavedUseBot = 0;
    if (form.UseBot_List.count() > 0) {
        form.UseBot_List.setListIndex(form.SavedUseBot);
        Enable_BotSpecific_Options(form);
    }
}

void Enable_BotSpecific_Options(Main_Form& form) {
    if (form.UseBot_List.listIndex() != 0)
        return;
    enableForPack(form, form.CTF_Option, QStringLiteral("eraser\\pak0.pak"),
                  QStringLiteral("CTF is not installed for the Eraser Bot"));
    enableForPack(form, form.UseVWep_Check, QStringLiteral("eraser\\pak2.pak"),
                  QStringLiteral("VWep is not installed for the Eraser Bot"));
}
