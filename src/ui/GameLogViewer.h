#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// A game log, read-only with its text selectable, the file it shows named above it, long lines wrapped
// unless the player turns that off, and a button that opens the folder of the logs.
class GameLogViewer : public QDialog {
    Q_OBJECT
public:
    explicit GameLogViewer(QWidget* parent = nullptr);
    // Shows `file` (read again each time); says so when it cannot be read.
    void showLog(const QString& file);
    QString text() const;

private:
    QLabel* file_;
    QCheckBox* wrap_;
    QPlainTextEdit* text_;
};

// Opens the folder of the game logs in the desktop's file manager, making it first when there is none yet.
void openGameLogFolder(QWidget* parent);
