#include "Chat_Phrases.h"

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
