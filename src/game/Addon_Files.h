#pragma once

// How the Eraser Bot add-on reads its own files: bots.cfg, chat.txt and maps.txt. Each reader takes the
// lines of a file (as the program's text files give them) and returns what the add-on takes from them, with
// the line (0-based) every item starts on, and the problems the add-on meets, each with how the game ends up.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace game {

// The add-on's tables, which it fills without checking their size, and the buffers of its names.
constexpr int MaxTeams = 64;
constexpr int MaxTeamMembers = 32;
constexpr int MaxViewWeaponModels = 64;
constexpr int MaxViewWeaponModelChars = 63;
constexpr int MaxBotNameChars = 127;
constexpr int MaxChatCategories = 8;
constexpr int MaxChatPhrases = 64;
constexpr int MaxChatPhraseChars = 255;

// What the game does about a problem of a file.
enum class Outcome {
    Stops,   // the game stops with an error or breaks its memory: no match
    Differs, // the match runs, but not as the file was meant
};

struct AddonProblem {
    int line = -1; // 0-based; -1 for the file as a whole
    QString text;  // a sentence that says what the add-on does
    Outcome outcome = Outcome::Stops;
    bool operator==(const AddonProblem&) const = default;
};

// The name of the weapon the add-on gives a bot for its favourite-weapon code; 1 is played as the Rocket
// Launcher. "" for a code the add-on has no weapon for.
QString favouriteWeaponName(int code);

struct AddonBot {
    int line = -1;
    QString name;
    QString skin;                 // "model/skin"
    std::array<int, 7> numbers{}; // accuracy, aggressiveness, combat, favourite weapon, quad, camper, ping
    bool ignored = false;         // named "Eraser": the add-on keeps its own bot of that name
    bool afterStop = false;       // after a line the add-on stops on: the game never reads it
};

struct AddonTeam {
    int line = -1;
    QString name;
    QString abbreviation;
    QString skin;
    QStringList members;
    bool afterStop = false;
};

struct BotsCfgReading {
    QList<AddonBot> bots;
    QList<AddonTeam> teams;
    QStringList viewWeaponModels;
    QList<AddonProblem> problems;
    // The first line the game stops on, -1 when it reads the file through.
    int stopLine = -1;
};

// bots.cfg read as the add-on reads it: character by character, starting with bots; "[b", "[t" and "[v"
// switch to bots, teams and view-weapon models ("[v" ends the reading when `viewWeapons` is off); "#" where
// an item could start skips its line; a double quote starts an item. A bot is a quoted name, then a quoted
// model/skin, one character, and seven numbers read as C's %i (which may run onto later lines); a team is a
// quoted name, abbreviation and model/skin, then its members between "[" and "]". The reading stops after
// the 64th team. Past a line the game stops on, the reader goes on from the next line so that a caller
// still sees the rest (marked afterStop).
BotsCfgReading readBotsCfg(const QStringList& lines, bool viewWeapons = true);

struct ChatCategory {
    int line = -1;
    QString name; // the text after the "-" signs, for display only
    QStringList phrases;
    QList<int> phraseLines;
};

struct ChatReading {
    QList<ChatCategory> categories;
    QList<AddonProblem> problems;
};

// chat.txt as the add-on reads it: "-" opens a category, "#" makes a comment, and a letter or "%" starts a
// phrase that runs to the line end; other characters before them are passed over. The add-on picks a phrase
// below the index of a category's last one, so the last phrase of a category with two or more is never said.
ChatReading readChatTxt(const QStringList& lines);

// The phrases of a category the add-on can say.
QStringList spokenPhrases(const ChatCategory& category);

// One map of the rotation: where its name stands in the lines of maps.txt.
struct RotationEntry {
    int Line = 0;
    qsizetype Start = 0;
    QString Name;
};

// The add-on's rotation table: at most this many names, each in a slot of 64 characters with its ending NUL.
constexpr int MaxRotationMaps = 256;
constexpr int MaxRotationNameChars = 63;

// The maps the add-on plays from maps.txt, in its order: runs of letters, digits and "_ - / \"; a "#"
// where a name could start makes the rest of its line a comment, and the character right after a name is
// passed over unread. It reads no more names after the MaxRotationMaps-th.
std::vector<RotationEntry> readMapsTxt(const QStringList& lines);

// What goes wrong as the add-on reads maps.txt: a name longer than MaxRotationNameChars overruns its slot
// (Stops: the add-on writes past it), and the names after the MaxRotationMaps-th are never played (Differs).
QList<AddonProblem> mapsTxtProblems(const QStringList& lines);

// Whether maps.txt takes `c` in a map name.
bool inMapName(QChar c);

} // namespace game
