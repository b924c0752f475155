#pragma once

struct Main_Form;
struct Finding;

// Gives the window its match check: the check runs after every composition and shows what it found in
// MatchCheck_Label, and the Launch button asks "Launch anyway?" while the check finds errors.
void Wire_Match_Check(Main_Form& form);

// Checks the match again and shows the outcome in MatchCheck_Label.
void Recheck_Match(Main_Form& form);

// Before a launch: true when the check finds no error, else the user's answer to "Launch anyway?".
bool Confirm_Launch(Main_Form& form);

// The player chose a finding from the list (the window brings its page forward): one about a bot of
// bots.cfg selects that bot on Bot Config, as a click on it in the list would.
void Choose_Finding(Main_Form& form, const Finding& finding);
