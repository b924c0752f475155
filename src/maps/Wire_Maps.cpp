#include "Wire_Maps.h"

#include "Main_Form.h"

void Wire_Maps(Main_Form& form) { (void)form; }
