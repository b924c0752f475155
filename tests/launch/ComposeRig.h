#pragma once

#include "Command_Line.h"
#include "FormFixture.h"
#include "Main_Form.h"
#include "Persisted_Options.h"
#include "WindowsPath.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A wired headless window over two temporary drives, C: and D:, with the game folder opened as the user
// would and every option at the value a first start gives it, so a test changes only what it is about.
struct ComposeRig {
    TempDrive c;
    TempDrive d;
    FileSystem fs{driveMap(c, d), c.root};
    SettingsStore store{c.dir.filePath(QStringLiteral("settings.sqlite"))};
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    std::unique_ptr<Main_Form> form = Create_Main_Form(Services{store, fs, dialogs, starter});
    Main_Form& f = *form;

    static FileSystem::DriveMap driveMap(const TempDrive& c, const TempDrive& d) {
        FileSystem::DriveMap map;
        map.insert(QLatin1Char('C'), c.root);
        map.insert(QLatin1Char('D'), d.root);
        return map;
    }

    const TempDrive& drive(const QString& winPath) const {
        return winPath.startsWith(QLatin1Char('D'), Qt::CaseInsensitive) ? d : c;
    }

    // Makes `winDir` (with quake2.exe and the add-on) the game folder, with the add-on in use, then sets
    // deathmatch, random bots, a direct launch and the options of a first start.
    explicit ComposeRig(const QString& winDir = QStringLiteral("C:\\Quake2"), GameFolderLayout layout = {}) {
        makeGameFolder(drive(winDir), winDir, layout);
        f.Dir1.setPath(winDir);
        f.ExeFound_Label.setCaption(QStringLiteral("Correct directory"));
        if (f.UseBot_List.count() == 0)
            f.UseBot_List.addItem(QStringLiteral("Eraser Bot"));
        f.UseBot_List.setListIndex(0);
        if (f.BotSkill_Combo.count() == 0) {
            Populate_BotSkill_Combo(f);
            Populate_BotNum_Combos(f);
            Populate_FreeClients_Combo(f);
        }
        f.ExeLaunch_Option.setValue(true);
        f.DM_Option.setValue(true);
        f.SpawnRandom_Option.setValue(true);
        f.BotSkill_Combo.setText(QStringLiteral("1"));
        f.DMBotNum_Combo.setText(QStringLiteral("1"));
        f.TPBotNum_Combo.setText(QStringLiteral("1"));
        f.CTFBotNum_Combo.setText(QStringLiteral("1"));
        f.FreeClients_Combo.setText(QStringLiteral("0"));
        f.TimeLimit_Text.setText(QStringLiteral("0"));
        f.FragLimit_Text.setText(QStringLiteral("0"));
        f.Lag_Text.setText(QStringLiteral("1"));
        f.DynaLearn_Check.setChecked(true);
        f.ClientInfo_Check.setChecked(true);
        f.BotChat_Check.setChecked(true);
        showMaps({});
    }

    // Fills Map_List with `entries` and makes entry `current` current (-1: none).
    void showMaps(const QStringList& entries, int current = -1) {
        f.Map_List.clear();
        f.Map_List.addItems(entries);
        f.Map_List.setListIndex(current);
    }

    // Fills a list with entries and checks those named in `checked`.
    static void fill(ListBox& list, const QStringList& entries, const QStringList& checked = {}) {
        list.clear();
        list.addItems(entries);
        for (const QString& name : checked)
            list.setChecked(int(entries.indexOf(name)), true);
    }

    void storeFlag(const QString& key, const QString& value) {
        store.Save_Setting(QStringLiteral("Deathmatch Flags"), key, value);
    }
    SettingPairs flags() const { return store.Read_Section(QStringLiteral("Deathmatch Flags")); }

    Status compose() { return Compose_Command_Line(f); }
    QString line() const { return f.CommLine_Text.text(); }
    QString cfgPath() const { return gameFilePath(f.Dir1.path(), QStringLiteral("eraser\\launcher.cfg")); }
    QByteArray cfg() const { return drive(cfgPath()).read(cfgPath()); }
    bool cfgExists() const { return fs.isFile(cfgPath()); }
};
