#pragma once

#include <QToolButton>

struct Main_Form;
class TabStrip;

// The line under the command line that tells what the match check found ("Ready", "2 problems,
// 1 warning"). A click lists the findings; a click on one brings its page to the front.
class MatchCheckLine : public QToolButton {
    Q_OBJECT
public:
    MatchCheckLine(Main_Form& form, TabStrip& tabs, QWidget* parent = nullptr);

    // The list a click opens, made from the findings of the last check.
    void showFindings();

private:
    void redraw();
    Main_Form& form_;
    TabStrip& tabs_;
};
