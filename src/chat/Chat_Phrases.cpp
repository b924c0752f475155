#include "Chat_Phrases.h"

#include "Dialogs.h"
#include "FileSystem.h"
#include "Main_Form.h"

namespace {

constexpr int Slots = 8;

struct ChatLine {
    enum class Kind { Nothing, Comment, Header, Phrase };
    Kind kind = Kind::Nothing;
    QString text; // the category name of a header, the phrase of a phrase line
};

bool startsPhrase(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'%';
}

// A line as the add-on takes it: the first "#", "-", letter or "%" decides, whatever stands before it.
ChatLine readLine(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'#')
            return {ChatLine::Kind::Comment, {}};
        if (c == u'-') {
            qsizetype name = i;
            while (name < line.size() && line[name] == u'-')
                ++name;
            while (name < line.size() && (line[name] == u' ' || line[name] == u'\t'))
                ++name;
            return {ChatLine::Kind::Header, line.mid(name)};
        }
        if (startsPhrase(c))
            return {ChatLine::Kind::Phrase, line.mid(i)};
    }
    return {};
}

bool folderChecked(const Main_Form& form) {
    return form.ExeFound_Label.caption() == QStringLiteral("Correct directory");
}

QString chatPath(const Main_Form& form) {
    // A doubled backslash at a drive root folds away.
    return form.fs.absolutePath(form.Dir1.path() + QStringLiteral("\\eraser\\chat.txt"));
}

void showChatFile(Main_Form& form) {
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
    return form.fs.isFile(file) ? file : QString();
}

void Get_Eraser_Chat(Main_Form& form) {
    form.ChatCategory_List.clear();
    form.ChatItems_List.clear();
    for (QStringList& slot : form.ChatPhrases)
        slot.clear();
    showChatFile(form);
    if (!folderChecked(form))
        return;
    const Result<QStringList> lines = form.fs.readLines(chatPath(form));
    if (!lines)
        return;

    QStringList names;
    int category = 0;
    for (const QString& text : lines.value()) {
        const ChatLine line = readLine(text);
        if (line.kind == ChatLine::Kind::Header) {
            names.append(line.text);
            ++category;
        } else if (line.kind == ChatLine::Kind::Phrase && category >= 1 && category <= Slots) {
            form.ChatPhrases[category].append(line.text);
        }
    }
    form.ChatCategory_List.addItems(names);
}

void ChatCategory_List_Click(Main_Form& form) {
    const int p = form.ChatCategory_List.listIndex();
    if (p < 0 || p >= Slots)
        return;
    const QStringList& phrases = form.ChatPhrases[p + 1];
    QStringList shown;
    for (int i = 0; i + 1 < phrases.size(); ++i)
        shown.append(i < MaxChatPhrases ? phrases[i] : UnusedPhraseMark + phrases[i]);
    form.ChatItems_List.clear();
    form.ChatItems_List.addItems(shown);
}

void OpenChat_Com_Click(Main_Form& form) {
    const QString file = Chat_File(form);
    if (file.isEmpty()) {
        showChatFile(form);
        return;
    }
    const QString host = form.fs.hostPath(file);
    if (!form.Open_With_Desktop || !form.Open_With_Desktop(host))
        form.dialogs.message(
            QStringLiteral("%1 could not be opened: the desktop has no program set to open it. Open it with "
                           "a text editor, then press Reload.")
                .arg(host),
            QStringLiteral("Open chat.txt"), MessageIcon::Warning);
}

void ReloadChat_Com_Click(Main_Form& form) {
    const QString shown = form.ChatCategory_List.item(form.ChatCategory_List.listIndex());
    const bool wasShown = form.ChatCategory_List.listIndex() >= 0;
    Get_Eraser_Chat(form);
    const int again = int(form.ChatCategory_List.items().indexOf(shown));
    if (wasShown && again >= 0)
        form.ChatCategory_List.click(again);
}

QString Chat_Items_Hint(const Main_Form& form) {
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
    return QStringLiteral("This category has no phrases the bots say");
}
