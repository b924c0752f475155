#pragma once

#include "FormFixture.h"
#include "Main_Form.h"
#include "Map_Catalogue.h"

#include <QString>

// A headless window over a temporary drive with the preset catalogue stored, and helpers to open a game
// folder as the user would.
struct MapsRig : FormFixture {
    MapsRig() { Add_Preset_Maps(f()); }

    // Makes `winDir` the game folder through Dir1, as picking it does, with the caption of the folder check
    // and the add-on selected in UseBot_List when the folder has it.
    void openGame(const QString& winDir = QStringLiteral("C:\\Quake2"), GameFolderLayout layout = {}) {
        makeGameFolder(drive, winDir, layout);
        useFolder(winDir);
    }

    // Picks an existing folder as the game folder.
    void useFolder(const QString& winDir) {
        Main_Form& form = f();
        form.Dir1.setPath(winDir);
        const bool exe = fs.isFile(winDir + QStringLiteral("\\quake2.exe"));
        form.ExeFound_Label.setCaption(exe ? QStringLiteral("Correct directory")
                                           : QStringLiteral("Incorrect directory!!!"));
        if (exe && fs.isDirectory(winDir + QStringLiteral("\\eraser")) && form.UseBot_List.count() == 0)
            form.UseBot_List.addItem(QStringLiteral("Eraser Bot"));
        form.UseBot_List.setListIndex(form.UseBot_List.count() > 0 ? 0 : -1);
    }

    // The pieces of the command line shown, split at every blank as the game does.
    QStringList commandLine() { return f().CommLine_Text.text().split(QLatin1Char(' ')); }
};
