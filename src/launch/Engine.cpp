/*
 * Works out how a native engine is started and what it is told. Engine_Combo's index picks the
 * engine kind. Native_Engine turns that kind into the program, the game libraries and the
 * executable path, and Engine_Executable turns the result into the first piece of a command line.
 * The other functions are pure helpers called while a command line is composed: the folder
 * arguments, splitting argument text into words, the home folder that shadows the game folder, and
 * quoting for a POSIX shell. No state is kept between calls; everything is read from the form when
 * asked.
 */
#include "Engine.h"

#include "Command_Line.h"

#include "FileSystem.h"
#include "Main_Form.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

// A directory with its execute bit set fails here, so a folder is never taken for the engine's
// program.
bool isProgramFile(const QString& hostPath) {
    const QFileInfo info(hostPath);
    return info.isFile() && info.isExecutable();
}

} // namespace

EngineKind Engine_Kind(const Main_Form& form) {
    const int index = form.Engine_Combo.listIndex();
    // The cast relies on the enum values matching the combo's entry order; any other index, such
    // as -1 with nothing chosen, counts as the Windows game under Wine.
    return index >= 1 && index <= 3 ? EngineKind(index) : EngineKind::Wine;
}

bool Native_Engine_Chosen(const Main_Form& form) {
    return Engine_Kind(form) != EngineKind::Wine;
}

NativeEngine Native_Engine(const Main_Form& form) {
    return Native_Engine(form, form.Server.mode == Play_Mode::Dedicated);
}

NativeEngine Native_Engine(const Main_Form& form, bool dedicated) {
    NativeEngine engine;
    switch (Engine_Kind(form)) {
    case EngineKind::Yamagi:
        engine = {dedicated ? QStringLiteral("Yamagi Quake II dedicated server")
                            : QStringLiteral("Yamagi Quake II"),
                  dedicated ? QStringLiteral("q2ded") : QStringLiteral("quake2"),
                  {},
                  {QStringLiteral("game.so")}};
        break;
    case EngineKind::Q2pro:
        engine = {dedicated ? QStringLiteral("Q2PRO dedicated server") : QStringLiteral("Q2PRO"),
                  dedicated ? QStringLiteral("q2proded") : QStringLiteral("q2pro"),
                  {},
                  {QStringLiteral("gamex86_64.so")}};
        break;
    // This branch also serves the Wine kind when this is called for it. It returns early, so the
    // picked file is never searched for in the game folder or on PATH. When that file is not an
    // executable file, path stays empty and Engine_Executable falls back to EnginePath as typed.
    default:
        engine = {
            QStringLiteral("Other engine"),
            form.EnginePath,
            isProgramFile(form.EnginePath) ? QFileInfo(form.EnginePath).absoluteFilePath() : QString(),
            {QStringLiteral("game.so"), QStringLiteral("gamex86_64.so"), QStringLiteral("gamei386.so")}};
        // Skarnhold knows no dedicated program of an engine it does not know.
        engine.noDedicatedProgram = dedicated;
        return engine;
    }
    // If the game folder has no host path, inGame stays empty and only PATH is searched;
    // findExecutable gives an empty path when nothing is found there either.
    const QString gameHost = form.fs.hostPath(form.Dir1.path());
    const QString inGame = gameHost.isEmpty() ? QString() : QDir(gameHost).filePath(engine.program);
    engine.path = !inGame.isEmpty() && isProgramFile(inGame) ? QDir::cleanPath(inGame)
                                                             : QStandardPaths::findExecutable(engine.program);
    return engine;
}

QString Engine_Executable(const NativeEngine& engine) {
    return engine.path.isEmpty() ? engine.program : engine.path;
}

namespace {

// Any character up to 32 (a blank, a tab or a control character) makes the whole folder quoted, so
// "/home/me/Quake II" becomes "\"/home/me/Quake II\"".
QString folderWord(const QString& folder) {
    if (folder.contains(QLatin1Char('"')))
        return QStringLiteral(".");
    const bool blank =
        std::any_of(folder.cbegin(), folder.cend(), [](QChar c) { return c.unicode() <= ' '; });
    return blank ? QLatin1Char('"') + folder + QLatin1Char('"') : folder;
}

} // namespace

QString Engine_Folder_Arguments(EngineKind kind, const QString& hostFolder) {
    const QString folder = folderWord(hostFolder);
    switch (kind) {
    case EngineKind::Yamagi:
        return QStringLiteral(" -datadir ") + folder;
    case EngineKind::Q2pro:
        return QStringLiteral(" +set basedir ") + folder + QStringLiteral(" +set libdir ") + folder;
    default:
        // The folder goes in unquoted because Basedir_Fits_Command_Line rejects every byte of 32
        // or less anyway. When it does not fit, no basedir argument is written at all.
        return Basedir_Fits_Command_Line(hostFolder) ? QStringLiteral(" +set basedir ") + hostFolder
                                                     : QString();
    }
}

// Trace of `a "b c" ""`: the words are "a", "b c" and an empty word, because a quote alone starts
// a word. Quotes inside a word join pieces, so ab"c d"e gives "abc de". An unclosed quote runs to
// the end of the text.
QStringList Engine_Arguments(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.unicode() <= ' ') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

EngineHome Engine_Home(EngineKind kind) {
    const QString home = QDir::homePath();
    switch (kind) {
    case EngineKind::Yamagi:
        // Its home folder comes first in its search path, for the game library as for every file.
        return {home + QStringLiteral("/.yq2"), {QStringLiteral("game.so"), QStringLiteral("launcher.cfg")}};
    case EngineKind::Q2pro:
        // It loads the game library from libdir only, but reads every other file from its home first.
        return {home + QStringLiteral("/.q2pro"), {QStringLiteral("launcher.cfg")}};
    default:
        return {};
    }
}

// An empty text is quoted too, giving '' so that the shell still sees one word; "it's" becomes
// 'it'\''s'.
QString Shell_Word(const QString& text) {
    const auto plain = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               QStringView(u"@%+=:,./-_").contains(c);
    };
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
