#pragma once

struct Main_Form;

// Connects the handlers of this subsystem's controls.
void Wire_Maps(Main_Form& form);
