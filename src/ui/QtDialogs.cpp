#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

void QtDialogs::message(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent());
    box.exec();
}

bool QtDialogs::question(const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int QtDialogs::choose(const QString& prompt, const QString& title, const QStringList& items) {
    bool ok = false;
    const QString picked = QInputDialog::getItem(parent(), title, prompt, items, 0, false, &ok);
    return ok ? int(items.indexOf(picked)) : -1;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtDialogs::chooseProgram(const QString& title, const QString& folder) {
    return QFileDialog::getOpenFileName(parent(), title, folder);
}

void QtDialogs::beep() {
    QApplication::beep();
}
