#pragma once

#include <QPointer>
#include <QToolButton>

struct Main_Form;
class TabStrip;

// The line under the command line that tells what the match check found ("Ready", "2 problems,
// 1 warning"). A click lists the findings in a small window of their own (a pop-up menu would be out of
// reach of assistive tools); choosing one brings its page to the front, and its bot on Bot Config.
class MatchCheckLine : public QToolButton {
    Q_OBJECT
public:
    MatchCheckLine(Main_Form& form, TabStrip& tabs, QWidget* parent = nullptr);

    // The list a click opens, made from the findings of the last check.
    void showFindings();
    QWidget* findingsWindow() const;

private:
    void redraw();
    Main_Form& form_;
    TabStrip& tabs_;
    QPointer<QWidget> list_;
};
