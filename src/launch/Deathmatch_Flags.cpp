#include "Deathmatch_Flags.h"

#include "Command_Line.h"
#include "Main_Form.h"
#include "SettingsStore.h"

#include <QHash>
#include <QSet>

namespace {

const QString flagsSection = QStringLiteral("Deathmatch Flags");

// Keys a running Restore_Flags read from the section and has not finished restoring, by form: the
// intermediate rewrites keep them, so a failure or an end part-way through never loses a stored flag.
QHash<const Main_Form*, QSet<QString>>& restoring() {
    static QHash<const Main_Form*, QSet<QString>> keys;
    return keys;
}

} // namespace

std::int32_t Find_Flag_Value(const QString& FlagCaption) {
    for (int i = 0; i < 19; ++i) {
        if (Main_Form::flagCaption(i) == FlagCaption)
            // Bit 16 has no box: indexes 0 to 15 carry bits 0 to 15, indexes 16 to 18 bits 17 to 19.
            return std::int32_t(1) << (i < 16 ? i : i + 1);
    }
    return 0;
}

void Flag_Check_Click(Main_Form& form, int Index) {
    (void)Index;
    Find_Flag(form);
}

Status Find_Flag(Main_Form& form) {
    const QSet<QString> pending = restoring().value(&form);
    Status status;
    for (int i = 0; i < form.Flag_Check.size(); ++i) {
        const QString caption = form.Flag_Check[i].caption();
        if (form.Flag_Check[i].checked()) {
            const Status saved =
                form.store.Save_Setting(flagsSection, caption, QString::number(Find_Flag_Value(caption)));
            if (status.ok())
                status = saved;
        } else if (!pending.contains(caption)) {
            form.store.Delete_Key(flagsSection, caption); // a key that is not there is no failure here
        }
    }
    if (!status.ok())
        form.reportWrite(form.store.path(), status);
    Compose_Command_Line(form);
    return status;
}

void Restore_Flags(Main_Form& form) {
    const SettingPairs stored = form.store.Read_Section(flagsSection);
    QSet<QString>& pending = restoring()[&form];
    for (const auto& [key, value] : stored)
        pending.insert(key);
    for (const auto& [key, value] : stored) {
        pending.remove(key);
        for (int i = 0; i < form.Flag_Check.size(); ++i)
            if (form.Flag_Check[i].caption() == key)
                form.Flag_Check[i].setChecked(true);
    }
    restoring().remove(&form);
}
