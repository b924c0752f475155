/*
 * Connects the install page's drive, directory, launch type, batch file and engine controls to
 * their change and click handling.
 */
#include "Wire_Install.h"

#include "Batch_Selection.h"
#include "Engine_Choice.h"
#include "Game_Directory.h"
#include "Main_Form.h"

void Wire_Install(Main_Form& form) {
    // The handlers hold a pointer to `form`, so they may run only while `form` exists.
    Main_Form* f = &form;
    form.Drive1.Change = [f] { Drive1_Change(*f); };
    form.Dir1.Change = [f] { Dir1_Change(*f); };
    form.ExeLaunch_Option.Click = [f] { ExeLaunch_Option_Click(*f); };
    form.BatchLaunch_Option.Click = [f] { BatchLaunch_Option_Click(*f); };
    form.Batch_Drive.Change = [f] { Batch_Drive_Change(*f); };
    form.Batch_Dir.Change = [f] { Batch_Dir_Change(*f); };
    form.Batch_File.Click = [f] { Batch_File_Click(*f); };
    form.Engine_Combo.Click = [f] { Engine_Combo_Click(*f); };
    form.EngineChoose_Com.Click = [f] { EngineChoose_Com_Click(*f); };
}
