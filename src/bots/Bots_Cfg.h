#pragma once

#include "BotRecord.h"
#include "Result.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Main_Form;

// eraser\bots.cfg of the game directory.
QString Bots_Cfg_Path(const Main_Form& form);

// A bot line read as the add-on reads it: tokens separated by blanks or tabs, a quoted name, a quoted
// "model/skin" (model up to the first "/"), then seven whole numbers in C's %i notation; a trailing
// "#" comment is allowed. Nothing when the line does not read that way.
std::optional<BotRecord> Parse_Bot_Line(const QString& line);
// The bot line as written: name and model/skin padded to their columns, always with at least one blank
// between fields so that a name or model that fills its column still reads back as separate tokens.
QString Format_Bot_Line(const BotRecord& bot);
// The team name of a line of the teams section: the text between its first two double quotes; nothing
// when the line holds no such name.
std::optional<QString> Team_Name(const QString& line);
// Blank lines and lines whose first non-blank character is "#".
bool Is_Comment_Or_Blank(const QString& line);

// Loads bots.cfg into BotRoster (with exactly one spare entry at its end), TeamNames, TeamLines and the six
// name lists, and lists the player models again. A folder without bots.cfg gives an empty roster with its
// spare entry. Lines that cannot be read are reported to the user once, here, and kept in UnreadBotLines
// when a save would drop them; a reload of the file just written passes `reportUnreadLines` false, since
// the unreadable team lines it still holds were reported when the roster was loaded. Sets RosterDir to the
// game directory once the roster belongs to it; a bots.cfg that cannot be read at all is reported and
// leaves no roster loaded (RosterDir empty).
Status Get_Eraser_Bots(Main_Form& form, bool reportUnreadLines = true);

// Writes bots.cfg from the roster entries 0 to last + UpperBoundAddition (0 or -1), the team lines as read,
// and the view-weapon section. The file is replaced atomically; the outcome goes to form.reportWrite and
// is returned with the file and the reason.
Status Save_Eraser_Bots(Main_Form& form, int UpperBoundAddition);

// Before a save that would leave out the lines the last load could not read: asks the user, and answers
// whether to write. True at once when there are none.
bool Confirm_Unread_Lines_Dropped(Main_Form& form);
