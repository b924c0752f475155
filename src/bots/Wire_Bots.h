#pragma once

struct Main_Form;

// Connects the handlers of this subsystem's controls.
void Wire_Bots(Main_Form& form);
