#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class MessageIcon { None, Critical, Warning, Information, Question };

// The answer Enter gives to a question: No where Yes would lose something or start what cannot work.
enum class DefaultAnswer { Yes, No };

// Everything the logic asks of the user goes through here, so it never opens a window itself.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& text, const QString& title, MessageIcon icon) = 0;
    // Yes/No question; true means Yes.
    virtual bool question(const QString& text, const QString& title, MessageIcon icon,
                          DefaultAnswer preferred = DefaultAnswer::Yes) = 0;
    // Text input; an empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // One of `items`, picked from a list; its index, or -1 when cancelled.
    virtual int choose(const QString& prompt, const QString& title, const QStringList& items) = 0;
    virtual void beep() = 0;
    // A program file picked by the user, as a host path, starting in the host folder `folder`; empty when
    // cancelled. Where no file can be picked (no window), it is always cancelled.
    virtual QString chooseProgram(const QString& title, const QString& folder) {
        (void)title;
        (void)folder;
        return {};
    }
};

// Test double: answers questions and inputs from a script and records every call.
class RecordingDialogs : public Dialogs {
public:
    enum class Kind { Message, Question, Input, Choice, Beep, Program };
    struct Call {
        Kind kind;
        QString text;
        QString title;
        MessageIcon icon = MessageIcon::None;
        QString defaultText;
        DefaultAnswer preferred = DefaultAnswer::Yes; // of a question
    };

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title, MessageIcon icon,
                  DefaultAnswer preferred = DefaultAnswer::Yes) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Records the items, one a line, as the call's defaultText.
    int choose(const QString& prompt, const QString& title, const QStringList& items) override;
    void beep() override;
    QString chooseProgram(const QString& title, const QString& folder) override;

    // Scripted answers, used first to last; a question with no scripted answer is answered No,
    // an input, a choice or a program choice with none is cancelled.
    QList<bool> answers;
    QStringList inputs;
    QList<int> choices;
    QStringList programs;

    QList<Call> calls;
    QList<Call> messages() const; // message boxes only
    QList<Call> questions() const;
    int beeps() const;
    void clear() { calls.clear(); }
};

// Writes every message to standard error as "Title: text", answers every question No and cancels every
// choice; used by the headless command-line modes.
class ConsoleDialogs : public Dialogs {
public:
    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title, MessageIcon icon,
                  DefaultAnswer preferred = DefaultAnswer::Yes) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& prompt, const QString& title, const QStringList& items) override;
    void beep() override {}
};
