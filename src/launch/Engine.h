#pragma once

#include <QString>
#include <QStringList>

struct Main_Form;

// The program that plays the game, in the order of Engine_Combo's entries.
enum class EngineKind { Wine = 0, Yamagi = 1, Q2pro = 2, Other = 3 };

EngineKind Engine_Kind(const Main_Form& form);
bool Native_Engine_Chosen(const Main_Form& form);

// A native engine as a launch would start it.
struct NativeEngine {
    QString title;         // "Yamagi Quake II"
    QString program;       // what is looked for: "quake2", "q2pro", or the picked file
    QString path;          // the executable found (a host path); empty when there is none
    QStringList libraries; // the add-on's game libraries this engine loads from eraser
    // Asked for as a dedicated server, the engine has no program of its own for one.
    bool noDedicatedProgram = false;
};

// The chosen native engine, looked up now: Yamagi Quake II and Q2PRO in the game folder first, then on
// PATH; another engine is the file the player picked.
// While the match is played as a dedicated server, the engine's dedicated program (Yamagi Quake II: q2ded,
// Q2PRO: q2proded), looked up the same way.
NativeEngine Native_Engine(const Main_Form& form);
// The engine as a server (`dedicated`) or as the client that plays.
NativeEngine Native_Engine(const Main_Form& form, bool dedicated);

// The executable piece of the command line: the engine's path, or its bare name when none was found.
QString Engine_Executable(const NativeEngine& engine);

// The pieces of the command line, each starting with a blank, that tell a native engine the game folder
// `hostFolder`: Yamagi Quake II takes it whole as "-datadir"; Q2PRO takes "+set" values whole and loads the
// game library only from "libdir", so it gets both "basedir" and "libdir"; another engine gets "+set basedir"
// while the Windows engine's rule lets it through. A folder with blanks is quoted; one with a double quote,
// which no quoting carries, is named "." (the engine starts in the game folder).
QString Engine_Folder_Arguments(EngineKind kind, const QString& hostFolder);

// The words of a native engine's argument text, as its program gets them: blanks separate words and double
// quotes hold blanks within one (the quotes themselves are dropped).
QStringList Engine_Arguments(const QString& text);

// The engine's own folder in the user's home that it reads before the game folder ("~/.yq2", "~/.q2pro"),
// and the names it takes from there in place of the game folder's; empty for another engine.
struct EngineHome {
    QString folder;
    QStringList shadowing;
};
EngineHome Engine_Home(EngineKind kind);

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell reads specially,
// otherwise in single quotes (a single quote inside as '\'').
QString Shell_Word(const QString& text);
