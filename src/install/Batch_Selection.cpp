#include "Batch_Selection.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Game_Directory.h"
#include "Main_Form.h"
#include "WindowsPath.h"

namespace {

void enableBatchControls(Main_Form& form, bool enabled) {
    form.Batch_Drive.setEnabled(enabled);
    form.Batch_Dir.setEnabled(enabled);
    form.Batch_File.setEnabled(enabled);
    form.Batch_Text.setEnabled(enabled);
}

} // namespace

void ExeLaunch_Option_Click(Main_Form& form) {
    enableBatchControls(form, false);
    Compose_Command_Line(form);
}

void BatchLaunch_Option_Click(Main_Form& form) {
    enableBatchControls(form, true);
    Compose_Command_Line(form);
}

void Batch_Drive_Change(Main_Form& form) {
    if (Enter_Selected_Drive(form, form.Batch_Drive, form.Batch_Dir.path()))
        form.Batch_Dir.setPath(form.fs.currentDirectory(Drive_Letter_Of(form.Batch_Drive.drive())));
    Reenter_Game_Directory(form);
}

void Batch_Dir_Change(Main_Form& form) {
    const QString dir = form.Batch_Dir.path();
    // The batch drive remembers this directory as the one last used on it.
    Enter_Directory(form.fs, dir);
    form.Batch_Dir.refresh();
    form.Batch_File.setPath(dir, form.fs);
    Reenter_Game_Directory(form);

    const bool none = form.Batch_File.count() == 0;
    if (none) {
        form.Batch_Text.setText(QString());
        form.Launch_Com.setEnabled(false);
    } else {
        form.Batch_File.setListIndex(form.Batch_File.count() - 1);
        form.Launch_Com.setEnabled(true);
    }
    const QString before = form.CommLine_Text.text();
    Compose_Command_Line(form);
    // The composition sets the button from the command line even when the line stays the same; without a
    // batch file it stays disabled until the command line changes.
    if (none && form.CommLine_Text.text() == before)
        form.Launch_Com.setEnabled(false);
}

void Batch_File_Click(Main_Form& form) {
    const QString file = gameFilePath(form.Batch_File.path(), form.Batch_File.fileName());
    const Result<QStringList> lines = form.fs.readLines(file);
    if (lines) {
        QString text;
        for (const QString& line : lines.value())
            text += line + QStringLiteral("\r\n");
        form.Batch_Text.setText(text);
    } else {
        // Removed or locked since the list was drawn: no content is shown, so no batch launch uses it.
        form.Batch_Text.setText(QString());
        form.dialogs.message(lines.error(), QStringLiteral("Batch File Error"), MessageIcon::Warning);
    }
    Reenter_Game_Directory(form);
    Compose_Command_Line(form);
}
