#include "Chat_Phrases.h"

#include "Addon_Files.h"
#include "FileSystem.h"
#include "Main_Form.h"

void Get_Eraser_Chat(Main_Form& form) {
    form.ChatCategory_List.clear();
    form.ChatItems_List.clear();
    for (QStringList& slot : form.ChatPhrases)
        slot.clear();
    if (form.ExeFound_Label.caption() != QStringLiteral("Correct directory"))
        return;
    // A doubled backslash at a drive root folds away.
    const QString file = form.fs.absolutePath(form.Dir1.path() + QStringLiteral("\\eraser\\chat.txt"));
    const Result<QStringList> lines = form.fs.readLines(file);
    if (!lines)
        return;

    // The listing shows what the add-on reads.
    const game::ChatReading reading = game::readChatTxt(lines.value());
    QStringList names;
    for (qsizetype c = 0; c < reading.categories.size(); ++c) {
        names.append(reading.categories[c].name);
        if (c < game::MaxChatCategories)
            form.ChatPhrases[c + 1] = reading.categories[c].phrases;
    }
    form.ChatCategory_List.addItems(names);
}

void ChatCategory_List_Click(Main_Form& form) {
    const int p = form.ChatCategory_List.listIndex();
    if (p < 0 || p >= game::MaxChatCategories)
        return;
    const QStringList& phrases = form.ChatPhrases[p + 1];
    QStringList shown;
    for (int i = 0; i + 1 < phrases.size(); ++i)
        shown.append(i < MaxChatPhrases ? phrases[i] : UnusedPhraseMark + phrases[i]);
    form.ChatItems_List.clear();
    form.ChatItems_List.addItems(shown);
}
