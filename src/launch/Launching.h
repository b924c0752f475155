#pragma once

#include "Result.h"

struct Main_Form;

// Writes the batch script skarnhld.bat for a launch through the user's batch file; called by every
// composition while the batch launch type is selected.
Status Create_Batch_File(Main_Form& form);
