/*
 * Keeps Engine_Combo, the stored engine setting, the captions and the launch type in step.
 * Restore_Engine sets the choice at start-up from the store or from an override word.
 * Engine_Combo_Click and EngineChoose_Com_Click handle the player's changes: they save the choice,
 * fit the launch type and recheck the game folder. form.EnginePath holds the program of the Other
 * engine. form.BatchBeforeNative remembers a batch launch that was switched off for a native
 * engine.
 */
#include "Engine_Choice.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "Engine.h"
#include "FileSystem.h"
#include "Game_Directory.h"
#include "Main_Form.h"
#include "SettingsStore.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <utility>

namespace {

// The settings section holding the Engine word and EnginePath.
const QString HostSection = QStringLiteral("Host");
// The stored words, in EngineKind order.
const QStringList EngineWords{QStringLiteral("wine"), QStringLiteral("yamagi"), QStringLiteral("q2pro"),
                              QStringLiteral("other")};

void saveChoice(Main_Form& form) {
    const EngineKind kind = Engine_Kind(form);
    form.store.Save_Setting(HostSection, QStringLiteral("Engine"), EngineWords[int(kind)]);
    // EnginePath is written only for Other, so a path saved earlier stays stored while another
    // kind is chosen.
    if (kind == EngineKind::Other)
        form.store.Save_Setting(HostSection, QStringLiteral("EnginePath"), form.EnginePath);
}

// The batch script is a Windows script, so a native engine is always started directly.
void fitLaunchType(Main_Form& form) {
    if (Native_Engine_Chosen(form)) {
        // A batch launch is switched to a direct one, and the switch is recorded so that it can be
        // undone.
        if (form.BatchLaunch_Option.value()) {
            form.BatchBeforeNative = true;
            form.ExeLaunch_Option.setValue(true);
        }
        form.BatchLaunch_Option.setEnabled(false);
        form.BatchLaunch_Option.setToolTip(
            QStringLiteral("A batch file starts only the Windows game through Wine"));
    } else {
        form.BatchLaunch_Option.setEnabled(true);
        // std::exchange clears the record as it reads it, so the batch launch comes back once, on
        // the first return to a non-native engine.
        if (std::exchange(form.BatchBeforeNative, false))
            form.BatchLaunch_Option.setValue(true);
    }
}

QString pickProgram(Main_Form& form) {
    // The picker starts in the folder of the current program, or in the game folder when none is
    // set.
    const QString start = form.EnginePath.isEmpty() ? form.fs.hostPath(form.Dir1.path())
                                                    : QFileInfo(form.EnginePath).absolutePath();
    return form.dialogs.chooseProgram(QStringLiteral("Choose the Quake 2 engine"), start);
}

} // namespace

void Fit_Launch_Type_To_Engine(Main_Form& form) {
    fitLaunchType(form);
    Show_Engine(form);
}

void Show_Engine(Main_Form& form) {
    if (!Native_Engine_Chosen(form)) {
        form.EnginePath_Label.setCaption(QStringLiteral("quake2.exe of the game folder, through Wine"));
        form.ExeLaunch_Option.setCaption(QStringLiteral("Launch using the 'quake2.exe' file"));
        return;
    }
    const NativeEngine engine = Native_Engine(form);
    // The direct launch starts the engine's own program, not quake2.exe.
    form.ExeLaunch_Option.setCaption(
        QStringLiteral("Launch using the '%1' program").arg(QFileInfo(Engine_Executable(engine)).fileName()));
    // An empty path means the program was not found. For Other, the program is one the player
    // chose, so the message says it is not an executable rather than not found.
    if (!engine.path.isEmpty())
        form.EnginePath_Label.setCaption(engine.path);
    else if (Engine_Kind(form) == EngineKind::Other)
        form.EnginePath_Label.setCaption(QStringLiteral("%1 is not an executable file").arg(engine.program));
    else
        form.EnginePath_Label.setCaption(
            QStringLiteral("%1 was not found in the game folder or on PATH").arg(engine.program));
}

void Engine_Combo_Click(Main_Form& form) {
    // Choosing Other with no program asks for one; cancelling puts the combo back on Wine.
    if (Engine_Kind(form) == EngineKind::Other && form.EnginePath.isEmpty()) {
        const QString picked = pickProgram(form);
        if (picked.isEmpty()) {
            form.Engine_Combo.setListIndex(int(EngineKind::Wine));
            return;
        }
        form.EnginePath = picked;
    }
    // Start-up restores the choice before the game folder, which it checks and composes for itself.
    if (form.Compositions_Held) {
        Fit_Launch_Type_To_Engine(form);
        return;
    }
    saveChoice(form);
    fitLaunchType(form);
    // A folder that becomes a game folder only for this engine (or stops being one) is read as a new one;
    // otherwise the roster and the bots chosen in it stay as they are.
    const QString before = form.ExeFound_Label.caption();
    Check_Game_Directory(form);
    if (form.ExeFound_Label.caption() != before) {
        Dir1_Change(form);
        return;
    }
    Show_Engine(form);
    Compose_Command_Line(form);
}

void EngineChoose_Com_Click(Main_Form& form) {
    const QString picked = pickProgram(form);
    if (picked.isEmpty())
        return;
    form.EnginePath = picked;
    // When the combo already shows Other, Engine_Combo_Click is called at once to apply the new
    // path; otherwise the combo is moved to Other.
    if (Engine_Kind(form) == EngineKind::Other)
        Engine_Combo_Click(form);
    else
        form.Engine_Combo.setListIndex(int(EngineKind::Other));
}

void Restore_Engine(Main_Form& form, const QString& override) {
    // EnginePath is read whatever the stored kind, so that a stored Other choice has its program.
    form.EnginePath = form.store.Read_Setting(HostSection, QStringLiteral("EnginePath"));
    // Case and surrounding blanks are ignored, so " Q2Pro " reads as q2pro. A word not in
    // EngineWords gives -1, and a missing setting reads as "wine", index 0.
    qsizetype index = EngineWords.indexOf(
        form.store.Read_Setting(HostSection, QStringLiteral("Engine"), EngineWords[0]).trimmed().toLower());
    if (!override.isEmpty()) {
        // The override word "quake2" selects Yamagi. Any other unknown word is taken as a program:
        // a path when it holds a slash, else a name looked up on PATH, and kept as written when
        // nothing is found.
        if (override == QLatin1String("wine")) {
            index = int(EngineKind::Wine);
        } else if (override == QLatin1String("quake2")) {
            index = int(EngineKind::Yamagi);
        } else if (override == QLatin1String("q2pro")) {
            index = int(EngineKind::Q2pro);
        } else {
            index = int(EngineKind::Other);
            const QString found = override.contains(QLatin1Char('/'))
                                      ? QFileInfo(override).absoluteFilePath()
                                      : QStandardPaths::findExecutable(override);
            form.EnginePath = found.isEmpty() ? override : found;
        }
    }
    // A stored choice this version does not know, or another engine with no program, is Wine.
    if (index < 0 || (index == int(EngineKind::Other) && form.EnginePath.isEmpty()))
        index = int(EngineKind::Wine);
    if (index != form.Engine_Combo.listIndex())
        form.Engine_Combo.setListIndex(int(index));
    // The captions are written even when the index was already right.
    Show_Engine(form);
}
