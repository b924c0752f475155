/*
 * Routes clicks of the three chat controls to their handlers, each lambda keeping a pointer to the
 * form.
 */
#include "Wire_Chat.h"

#include "Chat_Phrases.h"
#include "Main_Form.h"

void Wire_Chat(Main_Form& form) {
    Main_Form* f = &form;
    form.ChatCategory_List.Click = [f] { ChatCategory_List_Click(*f); };
    form.OpenChat_Com.Click = [f] { OpenChat_Com_Click(*f); };
    form.ReloadChat_Com.Click = [f] { ReloadChat_Com_Click(*f); };
}
