#pragma once

#include "Dialogs.h"

#include <QPointer>
#include <QWidget>

// The logic's questions and messages as Qt's modal boxes, over the window given (or the active one).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    // The program is asked to end (a logout): closes the box on show, as Escape would, and from then on
    // asks nothing: messages go to standard error, questions are answered No, choices are cancelled.
    void closeAll();
    bool closing() const { return closing_; }

    // From hold() to release() messages wait instead of showing; the first question or choice after that
    // says them first, in its own box, and release() shows whatever is left as one box. So start-up, which
    // runs before the window is there, shows its messages over the window, never one box after another.
    void hold() { holding_ = true; }
    void release();

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title, MessageIcon icon,
                  DefaultAnswer preferred = DefaultAnswer::Yes) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& prompt, const QString& title, const QStringList& items) override;
    void beep() override;
    QString chooseProgram(const QString& title, const QString& folder) override;

private:
    QWidget* parent() const;
    QString withHeld(const QString& text);
    QPointer<QWidget> parent_;
    bool holding_ = false;
    struct Held {
        QString text;
        QString title;
        MessageIcon icon;
    };
    QList<Held> held_;
    bool closing_ = false;
};
