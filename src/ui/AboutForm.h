#pragma once

#include <QDialog>

class QPushButton;

// The About box: modeless, its OK button both the default and the cancel button, unloaded by OK.
// It has no parent window, so it stays open after the main window closes until OK is pressed.
class AboutForm : public QDialog {
    Q_OBJECT
public:
    AboutForm();
    QPushButton* okButton() const { return cmdOK_; }

public Q_SLOTS:
    // Escape presses OK.
    void reject() override;

private:
    QPushButton* cmdOK_;
};
