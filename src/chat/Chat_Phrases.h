#pragma once

#include <QString>

struct Main_Form;

// At most this many phrases of a category reach the add-on's table.
constexpr int MaxChatPhrases = 64;
// How ChatItems_List marks a phrase beyond MaxChatPhrases, which the add-on does not keep.
inline const QString UnusedPhraseMark = QStringLiteral("(not used) ");

// Reads eraser\chat.txt of the checked game directory the way the add-on reads it: a line whose first
// character that counts is "-" opens a category, "#" makes it a comment, and a letter or "%" starts a phrase
// that runs to the end of the line; other characters before them are passed over. Every category name goes
// into ChatCategory_List and the phrases of the first eight into ChatPhrases. Empties both first, so that
// after a change of game directory they show that directory's phrases (none when it fails the check or has
// no chat.txt).
void Get_Eraser_Chat(Main_Form& form);

// Lists the phrases of the clicked category (one of the first eight) in ChatItems_List: every phrase but the
// last, which the add-on's pick never reaches; those beyond MaxChatPhrases carry UnusedPhraseMark.
void ChatCategory_List_Click(Main_Form& form);

// eraser\chat.txt of the checked game directory as a Windows path; empty when the folder fails the check or
// has no such file.
QString Chat_File(const Main_Form& form);

// "Open chat.txt": opens the file in the desktop's default program for it (the player edits it there).
// Enabled only while the game folder has the file; otherwise its tip says why.
void OpenChat_Com_Click(Main_Form& form);

// "Reload": reads the file again after an edit, by the same rules as at start-up, and lists the phrases of
// the category that was selected, when the file still has a category of that name. Never writes the file.
void ReloadChat_Com_Click(Main_Form& form);

// What the empty phrase list says: how to see phrases, or why there are none.
QString Chat_Items_Hint(const Main_Form& form);
