#pragma once

struct Main_Form;

// Reads eraser\chat.txt of the checked game directory: every category name into ChatCategory_List and the
// lines of the first eight categories into ChatPhrases. Empties both first, so that after a change of game
// directory they show that directory's phrases (none when it fails the check or has no chat.txt).
void Get_Eraser_Chat(Main_Form& form);

// Lists the phrases of the clicked category (one of the first eight) in ChatItems_List: the lines after its
// header, the last line of its block left out.
void ChatCategory_List_Click(Main_Form& form);
