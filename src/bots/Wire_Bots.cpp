#include "Wire_Bots.h"

#include "Main_Form.h"

void Wire_Bots(Main_Form& form) { (void)form; }
