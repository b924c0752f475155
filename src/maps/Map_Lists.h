#pragma once

struct Main_Form;

// Refills Map_List (the current style's catalogue) and ExistingMaps_List (both catalogues), each in its
// chosen name form, selects the first entry of each and recomposes the command line. Does nothing while
// start-up holds the map fills back (Main_Form::Map_Fills_Held).
void Populate_Map_List(Main_Form& form);

// CurrentMaps_Refresh and Populate_Map_List at once, reading each catalogue at most once for all three
// lists.
void Refresh_Map_Lists(Main_Form& form);
