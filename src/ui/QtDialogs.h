#pragma once

#include "Dialogs.h"

#include <QPointer>
#include <QWidget>

// The logic's questions and messages as Qt's modal boxes, over the window given (or the active one).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    bool question(const QString& text, const QString& title, MessageIcon icon) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& prompt, const QString& title, const QStringList& items) override;
    void beep() override;
    QString chooseProgram(const QString& title, const QString& folder) override;

private:
    QWidget* parent() const;
    QPointer<QWidget> parent_;
};
