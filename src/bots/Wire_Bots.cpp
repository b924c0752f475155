/*
 * Hooks the Click of five controls to their handlers; each lambda holds a reference to the form,
 * which owns those controls.
 */
#include "Wire_Bots.h"

#include "Main_Form.h"
#include "Player_Models.h"
#include "Roster_Editor.h"

void Wire_Bots(Main_Form& form) {
    form.BotCfg_List.Click = [&form] { BotCfg_List_Click(form); };
    form.Model_Combo.Click = [&form] { Model_Combo_Click(form); };
    form.AddNewBot_Com.Click = [&form] { AddNewBot_Com_Click(form); };
    form.DeleteBot_Com.Click = [&form] { DeleteBot_Com_Click(form); };
    form.SaveCfg_Com.Click = [&form] { SaveCfg_Com_Click(form); };
}
