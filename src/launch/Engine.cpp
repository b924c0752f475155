#include "Engine.h"

#include "FileSystem.h"
#include "Main_Form.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isProgramFile(const QString& hostPath) {
    const QFileInfo info(hostPath);
    return info.isFile() && info.isExecutable();
}

} // namespace

EngineKind Engine_Kind(const Main_Form& form) {
    const int index = form.Engine_Combo.listIndex();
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
    const QString gameHost = form.fs.hostPath(form.Dir1.path());
    const QString inGame = gameHost.isEmpty() ? QString() : QDir(gameHost).filePath(engine.program);
    engine.path = !inGame.isEmpty() && isProgramFile(inGame) ? QDir::cleanPath(inGame)
                                                             : QStandardPaths::findExecutable(engine.program);
    return engine;
}

QString Engine_Executable(const NativeEngine& engine) {
    return engine.path.isEmpty() ? engine.program : engine.path;
}
