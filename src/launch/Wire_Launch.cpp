#include "Wire_Launch.h"

#include "Main_Form.h"

void Wire_Launch(Main_Form& form) { (void)form; }
