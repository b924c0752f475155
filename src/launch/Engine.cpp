#include "Engine.h"

#include "FileSystem.h"
#include "Main_Form.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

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
    NativeEngine engine;
    switch (Engine_Kind(form)) {
    case EngineKind::Yamagi:
        engine = {
            QStringLiteral("Yamagi Quake II"), QStringLiteral("quake2"), {}, {QStringLiteral("game.so")}};
        break;
    case EngineKind::Q2pro:
        engine = {QStringLiteral("Q2PRO"), QStringLiteral("q2pro"), {}, {QStringLiteral("gamex86_64.so")}};
        break;
    default:
        engine = {
            QStringLiteral("Other engine"),
            form.EnginePath,
            isProgramFile(form.EnginePath) ? QFileInfo(form.EnginePath).absoluteFilePath() : QString(),
            {QStringLiteral("game.so"), QStringLiteral("gamex86_64.so"), QStringLiteral("gamei386.so")}};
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
