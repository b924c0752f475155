#pragma once

// How the game's console and the Windows engine read the text Skarnhold writes: launcher.cfg, which the
// console runs, and the quake2.exe command line, whose "+" pieces the engine hands to the console.
//
// Text is taken as Windows-1252 characters: a character above 127 stands for a byte above 127. Writers
// compose, read their output back through these functions and compare the words with what the player chose;
// the match check and the window use the same functions, so what they show is what the game does.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace game {

// The console keeps at most this many words of a command and drops the rest.
constexpr int MaxCommandWords = 80;
// A word without quotes of this many characters or more reaches the game empty; a quoted one is cut to
// one character less.
constexpr int MaxWordChars = 128;
// A command line (after "$" expansion) of this many characters or more is discarded.
constexpr int MaxConsoleLineChars = 1024;
// The Windows engine keeps its program name and at most 49 arguments; the words after them are lost.
constexpr int MaxEngineArguments = 50;

// The value of a console variable for "$name"; variables the model does not know read as "".
using CvarValue = std::function<QString(const QString& name)>;

// One command the console runs: its words, the command name first.
using ConsoleCommand = QStringList;

// Why the console runs nothing of a piece of text ("Line has unmatched quote"); a discarded piece is not in
// the commands of a reading.
struct ConsoleDiscard {
    QString text;
    QString reason;
};

struct ConsoleReading {
    QList<ConsoleCommand> commands;
    QList<ConsoleDiscard> discarded;
};

// Runs `text` the way the console does: a command ends at a line end, or at ";" outside quotes; "$name"
// outside quotes is replaced by the variable's value; words are split at characters of code 32 or less or
// above 127 outside quotes; a word starting with "//" comments out the rest of its line; quoted words keep
// everything but the quote; the word and command limits above apply. Empty commands are left out.
ConsoleReading readConsoleText(const QString& text, const CvarValue& cvar = {});

// How a single word must be written for the console to read it back as exactly that word: as it is when it
// reads intact, else between double quotes when that reads intact. Nothing when neither does (a double
// quote, a line break or NUL, an empty word, or a word too long), with `fault` set to the character or
// reason, in words a message can quote ("\"", "a line break", "more than 127 characters").
std::optional<QString> consoleWord(const QString& word, QString* fault = nullptr);

// The character of `word` that stops the console reading it bare as one word (";", "$", "//", "\"", a
// blank or other character of code 32 or less or above 127); nothing when it reads intact bare.
std::optional<QString> bareWordFault(const QString& word);

// What the character `fault` reported by consoleWord or bareWordFault is called in a message:
// "\";\"", "a blank", "\"\u00e9\"", "a line break".
QString describeFault(const QString& fault);

// The Windows engine's reading of the text after its program name on its command line.
struct EngineReading {
    // The arguments it keeps: split at every character of code 32 or less or above 126, quotes or not;
    // one of MaxWordChars characters or more is kept empty.
    QStringList arguments;
    // Where each kept argument stands in the text read: its first character and the one after its last.
    QList<std::pair<qsizetype, qsizetype>> spans;
    // Words past MaxEngineArguments, which the engine never sees.
    QStringList lost;
    // The console commands it runs: first "set NAME VALUE" for every "+set" (taking the next two arguments),
    // then every other "+" piece of the arguments re-joined with blanks, up to the next "+" or "-".
    QList<ConsoleCommand> commands;
    QList<ConsoleDiscard> discarded;
};

EngineReading readEngineArguments(const QString& arguments, const CvarValue& cvar = {});

// Whether the Windows engine splits its command line at `c`, quotes or not.
bool engineSplits(QChar c);

// A "+" argument of the engine's arguments and the values a player means for it. "+set" takes the next two
// arguments whatever they are; any other piece takes those up to the next one that starts with "+" or "-",
// where the engine's re-joined text is cut. Arguments after the two of a "+set", up to such a one, are
// `extra`: the engine runs them with the piece before.
struct PlusPiece {
    qsizetype plus = 0;     // its index in the arguments
    qsizetype taken = 0;    // the arguments after it that the engine runs with it
    qsizetype extra = 0;    // the arguments after those that it does not
    bool minusNext = false; // the argument after them starts with "-", which starts no piece of its own
};
QList<PlusPiece> plusPieces(const QStringList& arguments);

// A piece of a composed command line: "+set" and its two words, or a "+command" and its words.
struct LinePiece {
    QString plus;      // "+set", "+map", ...
    QStringList words; // the words after it
    // The console command the player means by it: "set NAME VALUE", "map CODE"; an empty word of a
    // "+command" is left out, as the engine's re-join loses it.
    ConsoleCommand command() const;
    QString text() const; // "+map q2dm1"; an empty value of "+set" as "\"\""
};

// The first piece whose command the engine would not run as composed, with the value of it that differs
// and the character that makes the difference; nothing when the engine runs every piece exactly. Reads the
// pieces joined by blanks, as they are written after the program name.
struct PieceFault {
    int piece = -1;
    QString value;
    QString fault;
};
std::optional<PieceFault> enginePieceFault(const QList<LinePiece>& pieces);
// The same, reading `written`, the text of the pieces as it is written (joinPieces(pieces)).
std::optional<PieceFault> enginePieceFault(const QList<LinePiece>& pieces, const QString& written);

// The text of pieces joined with blanks, as written after the program name.
QString joinPieces(const QList<LinePiece>& pieces);

// The commands cmd runs from one line of a batch script: "%%" is one "%", "%NAME%" and "%1" are replaced
// (by nothing, as the model knows no variables); outside double quotes "^" takes the next character as it
// is, and "&", "|", "<" and ">" end a command. Under Wine, cmd runs the text after an unquoted "&" as a
// command of its own.
QStringList readBatchLine(const QString& line);

} // namespace game
