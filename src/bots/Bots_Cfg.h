#pragma once

#include "BotRecord.h"
#include "Result.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Main_Form;

// eraser\bots.cfg of the game directory.
QString Bots_Cfg_Path(const Main_Form& form);

// A bot line read as the add-on reads it: a quoted name (blanks allowed inside), a quoted "model/skin"
// (model up to the first "/"), then seven whole numbers in C's %i notation, separated by blanks or tabs;
// a trailing "#" comment is allowed. Nothing when the line does not read that way.
std::optional<BotRecord> Parse_Bot_Line(const QString& line);
// The bot line as written: name and model/skin padded to their columns, always with at least one blank
// between fields so that a name or model that fills its column still reads back as separate tokens.
QString Format_Bot_Line(const BotRecord& bot);
// A team line as the add-on reads it: quoted name, abbreviation and "model/skin", then its members as
// quoted names between "[" and "]" (the list may be empty).
struct TeamLine {
    QString Name;
    QString Abbreviation;
    QString ModelSkin;
    QStringList Members;
};
// Nothing when the add-on would not read the line as a team (a bare quoted name, say).
std::optional<TeamLine> Parse_Team_Line(const QString& line);
// The team name of a line of the teams section; nothing when the line does not read as a team.
std::optional<QString> Team_Name(const QString& line);

// At most this many view-weapon models fit the add-on's table, which it fills without a bound check.
constexpr int MaxViewWeaponModels = 64;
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
// and the view-weapon section: the stock models, the lines read from that section, then the models of the
// written bots that carry view weapons, each model once and at most MaxViewWeaponModels of them; models
// that do not fit are reported. The file is replaced atomically; the outcome goes to form.reportWrite and
// is returned with the file and the reason.
Status Save_Eraser_Bots(Main_Form& form, int UpperBoundAddition);

// Before a save that would leave out the lines the last load could not read: asks the user, and answers
// whether to write. True at once when there are none.
bool Confirm_Unread_Lines_Dropped(Main_Form& form);
