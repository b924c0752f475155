#include "Chat_Phrases.h"

#include "FileSystem.h"
#include "Main_Form.h"

namespace {

constexpr int Slots = 8;

} // namespace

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

    QStringList names;
    int category = 0;
    for (const QString& line : lines.value()) {
        const bool header = line.startsWith(QStringLiteral("-- "));
        if (header) {
            names.append(line.mid(3));
            ++category;
        }
        if (category < 1 || category > Slots)
            continue;
        // Index 0 of a slot stands for its header line and stays empty.
        form.ChatPhrases[category].append(header ? QString() : line);
    }
    form.ChatCategory_List.addItems(names);
}

void ChatCategory_List_Click(Main_Form& form) {
    const int p = form.ChatCategory_List.listIndex();
    if (p < 0 || p >= Slots)
        return;
    const QStringList& slot = form.ChatPhrases[p + 1];
    form.ChatItems_List.clear();
    // The block's last line is never listed: entries 1 to the last index minus one.
    form.ChatItems_List.addItems(slot.mid(1, slot.size() - 2));
}
