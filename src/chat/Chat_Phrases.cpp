/*
 * Loads the add-on's eraser\chat.txt from the checked game directory and shows it in two lists.
 * folderChecked gates every read on the directory label's caption. Get_Eraser_Chat fills
 * ChatCategory_List with every category name and stores phrases one slot above the list row in
 * ChatPhrases, and ChatCategory_List_Click reads that slot back. Reload remembers the selected
 * name before reloading, because loading clears the list.
 */
#include "Chat_Phrases.h"

#include "Addon_Files.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"

namespace {

// The directory counts as checked only while the label shows exactly this caption; any other text
// fails.
bool folderChecked(const Main_Form& form) {
    return form.ExeFound_Label.caption() == QStringLiteral("Correct directory");
}

QString chatPath(const Main_Form& form) {
    // A doubled backslash at a drive root folds away.
    return form.fs.absolutePath(form.Dir1.path() + QStringLiteral("\\eraser\\chat.txt"));
}

void showChatFile(Main_Form& form) {
    // The tip is empty while the file exists; otherwise it tells an unchecked folder apart from a
    // checked one without the file.
    const bool found = !Chat_File(form).isEmpty();
    form.OpenChat_Com.setEnabled(found);
    form.OpenChat_Com.setToolTip(found ? QString()
                                 : folderChecked(form)
                                     ? QStringLiteral("The game folder has no eraser\\chat.txt")
                                     : QStringLiteral("Choose the Quake 2 folder first"));
}

} // namespace

QString Chat_File(const Main_Form& form) {
    if (!folderChecked(form))
        return {};
    const QString file = chatPath(form);
    // Empty unless the path names a regular file, so a folder called chat.txt does not count.
    return form.fs.isFile(file) ? file : QString();
}

void Get_Eraser_Chat(Main_Form& form) {
    form.ChatCategory_List.clear();
    form.ChatItems_List.clear();
    // Every slot is cleared, slot 0 too, which the loop below never fills.
    for (QStringList& slot : form.ChatPhrases)
        slot.clear();
    // The button is refreshed before the early returns, so it follows a change of folder even when
    // nothing is read.
    showChatFile(form);
    if (!folderChecked(form))
        return;
    const Result<QStringList> lines = form.fs.readLines(chatPath(form));
    // A file that cannot be read leaves both lists empty and shows no message.
    if (!lines)
        return;

    // The listing shows what the add-on reads.
    const game::ChatReading reading = game::readChatTxt(lines.value());
    QStringList names;
    // Every name is listed, but only the first MaxChatCategories keep phrases, at c + 1: row 0
    // goes to ChatPhrases[1].
    for (qsizetype c = 0; c < reading.categories.size(); ++c) {
        names.append(reading.categories[c].name);
        if (c < game::MaxChatCategories)
            form.ChatPhrases[c + 1] = reading.categories[c].phrases;
    }
    form.ChatCategory_List.addItems(names);
}

void ChatCategory_List_Click(Main_Form& form) {
    const int p = form.ChatCategory_List.listIndex();
    // No selection (-1), or a row past the stored categories, leaves the phrase list as it was.
    if (p < 0 || p >= game::MaxChatCategories)
        return;
    const QStringList& phrases = form.ChatPhrases[p + 1];
    QStringList shown;
    // The loop stops one short of the end: with three phrases, indexes 0 and 1 are shown, and a
    // category with one phrase or none shows nothing. Index 64 and above get the mark.
    for (int i = 0; i + 1 < phrases.size(); ++i)
        shown.append(i < MaxChatPhrases ? phrases[i] : UnusedPhraseMark + phrases[i]);
    form.ChatItems_List.clear();
    form.ChatItems_List.addItems(shown);
}

void OpenChat_Com_Click(Main_Form& form) {
    const QString file = Chat_File(form);
    if (file.isEmpty()) {
        // The file went away after the button was enabled: only the button and its tip are brought
        // up to date.
        showChatFile(form);
        return;
    }
    const QString host = form.fs.hostPath(file);
    // A missing opener and a refused open both lead to the same warning.
    if (!form.Open_With_Desktop || !form.Open_With_Desktop(host))
        form.dialogs.message(
            QStringLiteral("%1 could not be opened: the desktop has no program set to open it. Open it with "
                           "a text editor, then press Reload.")
                .arg(host),
            QStringLiteral("Open chat.txt"), MessageIcon::Warning);
}

void ReloadChat_Com_Click(Main_Form& form) {
    // The name is read before the reload, which clears the list; wasShown keeps a missing
    // selection from matching anything.
    const QString shown = form.ChatCategory_List.item(form.ChatCategory_List.listIndex());
    const bool wasShown = form.ChatCategory_List.listIndex() >= 0;
    Get_Eraser_Chat(form);
    const int again = int(form.ChatCategory_List.items().indexOf(shown));
    // Matching by name rather than by row follows the category when lines above it were added or
    // removed.
    if (wasShown && again >= 0)
        form.ChatCategory_List.click(again);
}

QString Chat_Items_Hint(const Main_Form& form) {
    // A list that shows phrases needs no hint.
    if (form.ChatItems_List.count() > 0)
        return {};
    if (form.ChatCategory_List.count() == 0)
        return folderChecked(form)
                   ? QStringLiteral("No phrases: the game folder has no eraser\\chat.txt, or it "
                                    "has no categories")
                   : QStringLiteral("No phrases: choose the Quake 2 folder first");
    const int p = form.ChatCategory_List.listIndex();
    if (p < 0)
        return QStringLiteral("Click a category to see its phrases");
    if (p >= 8)
        return QStringLiteral("The add-on reads the phrases of the first eight categories only");
    // The category is in range but has at most one phrase, and the last one is never listed.
    return QStringLiteral("This category has no phrases the bots say");
}
