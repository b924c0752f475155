#include "Game_Style.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "Main_Form.h"
#include "Map_Lists.h"
#include "SettingsStore.h"

#include <initializer_list>
#include <utility>

namespace {

const QString Startup = QStringLiteral("Startup");
constexpr int TeamLimit = 10;

void recompose(Main_Form& form) {
    Command_Line_Builder(form, form.UseBot_List.listIndex());
}

void setEnabled(std::initializer_list<Control*> controls, bool enabled) {
    for (Control* c : controls)
        c->setEnabled(enabled);
}

// Keeps the limits of the style that had them in force, so a visit to capture the flag does not lose them.
// A box is empty only before start-up has restored it (leaving a box repairs an empty one), and then the
// stored limit is the one to keep.
void storeLimits(Main_Form& form) {
    if (form.TimeLimit_Text.enabled()) {
        for (const auto& [key, box] : {std::pair{QStringLiteral("TimeLimit"), &form.TimeLimit_Text},
                                       std::pair{QStringLiteral("FragLimit"), &form.FragLimit_Text}})
            if (!box->text().isEmpty())
                form.store.Save_Setting(Startup, key, box->text());
    }
    recompose(form);
}

void restoreLimits(Main_Form& form) {
    form.TimeLimit_Text.setText(
        form.store.Read_Setting(Startup, QStringLiteral("TimeLimit"), QStringLiteral("0")));
    form.FragLimit_Text.setText(
        form.store.Read_Setting(Startup, QStringLiteral("FragLimit"), QStringLiteral("0")));
}

void enableLimits(Main_Form& form, bool enabled) {
    setEnabled({&form.TimeLimit_Text, &form.FragLimit_Text, &form.TimeLimit_Label, &form.FragLimit_Label},
               enabled);
}

void spawnControls(Main_Form& form, bool random) {
    setEnabled({&form.DMBotNum_Label, &form.DMBotNum_Combo, &form.CTFBotNum_Label, &form.CTFBotNum_Combo},
               random);
    setEnabled({&form.DMSpawn_Label, &form.DMSpawn_List, &form.JoinTeam_Label, &form.JoinTeam_List,
                &form.AddTeams_Label, &form.AddTeams_List, &form.RedTeam_Label, &form.RedTeam_List,
                &form.BlueTeam_Label, &form.BlueTeam_List},
               !random);
}

void limitTeam(Main_Form& form, ListBox& team) {
    const QList<int> checked = team.checkedIndexes();
    if (checked.size() > TeamLimit) {
        form.dialogs.beep();
        // The entry just clicked is the current one; should the check have come from elsewhere, the last
        // checked entry goes, so the team never keeps more than its limit.
        const int current = team.listIndex();
        team.setChecked(team.isChecked(current) ? current : checked.last(), false);
        return; // unchecking ran this handling again, which recomposed
    }
    recompose(form);
}

} // namespace

void DM_Option_Click(Main_Form& form) {
    storeLimits(form);
    restoreLimits(form);
    enableLimits(form, true);
    form.Deathmatch_Frame.bringToFront();
    setEnabled({&form.SpawnRandom_Option, &form.SpawnSpecific_Option}, true);
    Refresh_Map_Lists(form);
}

void TP_Option_Click(Main_Form& form) {
    storeLimits(form);
    restoreLimits(form);
    enableLimits(form, true);
    form.Teamplay_Frame.bringToFront();
    // Teamplay always names its bots.
    form.SpawnSpecific_Option.setValue(true);
    setEnabled({&form.SpawnRandom_Option, &form.SpawnSpecific_Option}, false);
    Refresh_Map_Lists(form);
}

void CTF_Option_Click(Main_Form& form) {
    storeLimits(form);
    form.TimeLimit_Text.setText(QStringLiteral("0"));
    form.FragLimit_Text.setText(QStringLiteral("0"));
    enableLimits(form, false);
    form.CTF_Frame.bringToFront();
    setEnabled({&form.SpawnRandom_Option, &form.SpawnSpecific_Option}, true);
    Refresh_Map_Lists(form);
}

void SpawnRandom_Option_Click(Main_Form& form) {
    spawnControls(form, true);
    recompose(form);
}

void SpawnSpecific_Option_Click(Main_Form& form) {
    spawnControls(form, false);
    recompose(form);
}

void RedTeam_List_Click(Main_Form& form) {
    limitTeam(form, form.RedTeam_List);
}
void BlueTeam_List_Click(Main_Form& form) {
    limitTeam(form, form.BlueTeam_List);
}
