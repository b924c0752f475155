#pragma once

struct Main_Form;

// The launch type: a direct launch greys out the batch controls (keeping their content), a batch launch
// enables them; both recompose.
void ExeLaunch_Option_Click(Main_Form& form);
void BatchLaunch_Option_Click(Main_Form& form);

// Batch_Drive's change handling: shows the directory last used on the chosen drive in Batch_Dir. A drive
// that cannot be used is reported and Batch_Drive returns to the drive of the batch directory.
void Batch_Drive_Change(Main_Form& form);

// Batch_Dir's change handling: lists the directory's batch files, shows the last one (or empties Batch_Text
// and disables the Launch button when there is none) and recomposes.
void Batch_Dir_Change(Main_Form& form);

// Shows the chosen batch file in Batch_Text, each line followed by CR LF, and recomposes. A file that cannot
// be read leaves Batch_Text empty and is reported.
void Batch_File_Click(Main_Form& form);

// Every one of them ends with the game drive and the game directory current.
