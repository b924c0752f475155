#include "Wire_Chat.h"

#include "Main_Form.h"

void Wire_Chat(Main_Form& form) { (void)form; }
