/*
 * Implements the Dialogs interface with Qt's message boxes, input dialogs and file dialogs,
 * parented to the window set or, failing that, the active one. Two flags change how every call
 * behaves. holding_ queues messages in held_ until release(), or until a question or choice puts
 * them in front of its own text. closing_, set by closeAll(), sends messages to ConsoleDialogs and
 * makes the other prompts return their cancel value without showing anything.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <utility>

static QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QWidget* QtDialogs::parent() const {
    // The QPointer turns null once the given window is destroyed, and the active window is used
    // instead.
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

// The held messages' texts, then `text`, a blank line between each; nothing is held afterwards.
QString QtDialogs::withHeld(const QString& text) {
    QStringList texts;
    // std::exchange empties held_ before the loop, so each held message is shown at most once.
    for (const Held& message : std::exchange(held_, {}))
        texts << message.text;
    texts << text;
    return texts.join(QStringLiteral("\n\n"));
}

void QtDialogs::release() {
    holding_ = false;
    if (held_.isEmpty())
        return;
    // The gravest message's icon; the first message's title.
    const QString title = held_.first().title;
    MessageIcon icon = MessageIcon::None;
    // The icons are tried from gravest down, and the first one found in any held message wins. A
    // Warning and an Information give Warning. Held messages with only Question or None icons give
    // no icon.
    for (const MessageIcon grave : {MessageIcon::Critical, MessageIcon::Warning, MessageIcon::Information})
        if (icon == MessageIcon::None &&
            std::any_of(held_.cbegin(), held_.cend(), [grave](const Held& m) { return m.icon == grave; }))
            icon = grave;
    // The last message goes in as the text, so withHeld keeps the original order. holding_ is
    // already false, so message() shows the box instead of queueing it again.
    const QString last = held_.takeLast().text;
    message(withHeld(last), title, icon);
}

void QtDialogs::closeAll() {
    closing_ = true;
    // Each box closes as Escape closes it; a box under another one comes next.
    for (int open = 0; open < 8; ++open) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
}

void QtDialogs::message(const QString& text, const QString& title, MessageIcon icon) {
    if (closing_) {
        ConsoleDialogs().message(text, title, icon);
        return;
    }
    if (holding_) {
        held_.append({text, title, icon});
        return;
    }
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent());
    box.exec();
}

bool QtDialogs::question(const QString& text, const QString& title, MessageIcon icon,
                         DefaultAnswer preferred) {
    if (closing_)
        return false;
    // Held messages appear above the question, and held_ is emptied however the question is
    // answered.
    QMessageBox box(boxIcon(icon), title, withHeld(text), QMessageBox::Yes | QMessageBox::No, parent());
    box.setDefaultButton(preferred == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    // Escape answers No, the same answer every question gets while closing.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int QtDialogs::choose(const QString& prompt, const QString& title, const QStringList& items) {
    if (closing_)
        return -1;
    bool ok = false;
    const QString picked = QInputDialog::getItem(parent(), title, withHeld(prompt), items, 0, false, &ok);
    // getItem is not editable, so the pick is one of the items. With duplicate entries, indexOf
    // returns the first one.
    return ok ? int(items.indexOf(picked)) : -1;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText) {
    if (closing_)
        return {};
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtDialogs::chooseProgram(const QString& title, const QString& folder) {
    if (closing_)
        return {};
    return QFileDialog::getOpenFileName(parent(), title, folder);
}

void QtDialogs::beep() {
    QApplication::beep();
}
