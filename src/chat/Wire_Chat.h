#pragma once

struct Main_Form;

// Connects the handlers of this subsystem's controls.
void Wire_Chat(Main_Form& form);
