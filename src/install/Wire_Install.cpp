#include "Wire_Install.h"

#include "Main_Form.h"

void Wire_Install(Main_Form& form) { (void)form; }
