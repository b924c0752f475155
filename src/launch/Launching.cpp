#include "Launching.h"

#include "Main_Form.h"

// Placeholder until launching is built: writes nothing.
Status Create_Batch_File(Main_Form& form) {
    (void)form;
    return Status::success();
}
