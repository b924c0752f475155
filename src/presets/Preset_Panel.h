#pragma once

#include "Presets.h"

#include <QString>
#include <QStringList>
#include <functional>

struct Main_Form;

// The window's presets: which preset was chosen last, whether the setup on show still matches it, and the
// user's preset actions, each asking and answering through the form's dialogs. The window only shows it.
class Preset_Panel {
public:
    // `current`: the preset the window starts on; empty, the one chosen last (the setup start-up restored).
    explicit Preset_Panel(Main_Form& form, QString current = {});

    // Read from the store at every call, so presets another running copy saved show.
    QStringList names() const;
    // The preset chosen or saved last; empty when none.
    const QString& current() const { return current_; }
    // Whether the setup on show differs from the current preset as stored (or that preset is gone).
    bool changed() const;

    // Applies the preset as a start of the program would restore it.
    void choose(const QString& name);
    // Stores the setup on show under the current preset.
    void save();
    // Asks for a name and stores the setup on show under it, which becomes the current preset.
    void saveAs();
    void rename();
    // Asks first.
    void remove();
    // Ask for a file through chooseFile.
    void exportFile();
    void importFile();

    // Asks the user for a file: a title, a suggested file name and whether it is to be written; empty when
    // cancelled.
    std::function<QString(const QString& title, const QString& suggested, bool writing)> chooseFile;
    // Runs after every action, so that a view redraws.
    std::function<void()> onChange;

private:
    // A name the user typed, checked and, when another preset has it, confirmed; empty when cancelled.
    QString askName(const QString& prompt, const QString& title, const QString& suggested,
                    const QString& keeping = {});
    Status store(const Preset& preset);
    void done();

    Main_Form& form_;
    QString current_;
    QString remembered_; // as last stored
};
