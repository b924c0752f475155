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

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title, MessageIcon icon,
                  DefaultAnswer preferred = DefaultAnswer::Yes) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& prompt, const QString& title, const QStringList& items) override;
    void beep() override;
    QString chooseProgram(const QString& title, const QString& folder) override;

private:
    QWidget* parent() const;
    QPointer<QWidget> parent_;
    bool closing_ = false;
};
