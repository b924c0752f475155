/*
 * Handles option edits on the form. Most handlers only rebuild the command line through
 * Compose_Command_Line. The two limit boxes and the latency box are first passed to repair when
 * they lose focus, so a text the line cannot use is replaced before composing.
 */
#include "Option_Handlers.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "Main_Form.h"

namespace {

// A faulty text is replaced, with a beep. The command line is recomposed either way, so a valid
// edit reaches it too.
void repair(Main_Form& form, TextBox& box, bool (*faulty)(const QString&), const QString& replacement) {
    if (faulty(box.text())) {
        form.dialogs.beep();
        box.setText(replacement);
    }
    Compose_Command_Line(form);
}

bool empty(const QString& text) {
    return text.isEmpty();
}
// Only the exact text "0" counts as zero: "00" or " 0" pass unchanged.
bool emptyOrZero(const QString& text) {
    return text.isEmpty() || text == QLatin1String("0");
}

} // namespace

void UseVWep_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void DynaLearn_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void ClientInfo_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void ClientCommands_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void BotChat_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void MatchReport_Check_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void Map_List_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void BotSkill_Combo_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void FreeClients_Combo_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void DMBotNum_Combo_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void TPBotNum_Combo_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void CTFBotNum_Combo_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void DMSpawn_List_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void JoinTeam_List_Click(Main_Form& form) {
    Compose_Command_Line(form);
}
void AddTeams_List_Click(Main_Form& form) {
    Compose_Command_Line(form);
}

// A limit of "0" is accepted, so only an empty box is repaired.
void TimeLimit_Text_LostFocus(Main_Form& form) {
    repair(form, form.TimeLimit_Text, empty, QStringLiteral("0"));
}
void FragLimit_Text_LostFocus(Main_Form& form) {
    repair(form, form.FragLimit_Text, empty, QStringLiteral("0"));
}
void Lag_Text_LostFocus(Main_Form& form) {
    repair(form, form.Lag_Text, emptyOrZero, QStringLiteral("1"));
}
