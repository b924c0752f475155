/*
 * Tests Preset_Panel by driving a started headless Main_Form through FormFixture, whose recording
 * dialogs answer text prompts from a queue of inputs and yes/no questions from a queue of answers,
 * and log every call. Each test builds a Rig, which loads the form on a prepared game folder,
 * clears the start-up dialogs and counts the panel's onChange calls. The tests then compare the
 * panel's names, current preset and changed state, the store's contents and the exact dialog
 * titles and texts. They cover save as, choose, save, rename and delete, a preset removed through
 * another store handle, and exporting and importing preset files.
 */
#include "FormFixture.h"
#include "Main_Form.h"
#include "Preset_Panel.h"
#include "Startup.h"

#include <QTest>

// The window's preset actions on the headless window, answered through the recording dialogs: saving the
// setup on show, "(changed)", choosing, renaming, deleting, and the preset file both ways.
class PresetPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveAsChooseAndSaveFollowTheSetup();
    void namesAreCheckedAndAReplaceIsAsked();
    void renameAndDeleteTheCurrentPreset();
    void aPresetDeletedByAnotherCopy();
    void exportAndImport();
};

namespace {

struct Rig {
    FormFixture fx{QStringLiteral("C:\\")};
    // The panel is built on the fixture's form, so fx must be declared above it: members are
    // constructed in declaration order.
    Preset_Panel panel{fx.f()};
    // Counts panel.onChange calls; saveAsChooseAndSaveFollowTheSetup expects one per panel action.
    int redraws = 0;
    Rig() {
        // The stored Version and Path settings point Form_Load at the folder made on the drive,
        // and clearing afterwards keeps start-up dialogs out of each test's expected lists.
        makeGameFolder(fx.drive);
        fx.store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
        fx.store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Path"),
                              QStringLiteral("C:\\Quake2"));
        Form_Load(fx.f());
        fx.dialogs.clear();
        panel.onChange = [this] { ++redraws; };
    }
    Main_Form& f() { return fx.f(); }
    // Queues the name before calling saveAs, because the recording dialogs answer each prompt from
    // the queued inputs in order.
    void saveAs(const QString& name) {
        fx.dialogs.inputs << name;
        panel.saveAs();
    }
    // Flattens each recorded dialog call to "title: text", so a whole sequence compares as one
    // list.
    QStringList calls() const {
        QStringList lines;
        for (const auto& c : fx.dialogs.calls)
            lines << c.title + QStringLiteral(": ") + c.text;
        return lines;
    }
};

} // namespace

// Hard is saved with combo pick 4 and Easy with pick 0; Easy, saved last, becomes current, and
// names() lists them in name order.
void PresetPanelTest::saveAsChooseAndSaveFollowTheSetup() {
    Rig rig;
    Main_Form& form = rig.f();
    form.BotSkill_Combo.pick(4); // "3"
    rig.saveAs(QStringLiteral("Hard"));
    form.BotSkill_Combo.pick(0); // "Auto"
    rig.saveAs(QStringLiteral("Easy"));
    const QString easyLine = form.CommLine_Text.text();
    QCOMPARE(rig.panel.names(), (QStringList{"Easy", "Hard"}));
    QCOMPARE(rig.panel.current(), QStringLiteral("Easy"));
    QVERIFY(!rig.panel.changed());

    // Choosing Hard puts its skill back into the combo and the command line, and the panel is
    // unchanged because the window now matches the preset.
    rig.panel.choose(QStringLiteral("Hard"));
    QCOMPARE(form.BotSkill_Combo.text(), QStringLiteral("3"));
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +skill 3 ")));
    QCOMPARE(rig.panel.current(), QStringLiteral("Hard"));
    QVERIFY(!rig.panel.changed());

    // Ticking box 2 makes the window differ from Hard, which changed() reports until save() writes
    // the setup back under Hard.
    form.Flag_Check[2].click();
    QVERIFY(rig.panel.changed());
    rig.panel.save();
    QVERIFY(!rig.panel.changed());
    // The stored flags now hold only that box's flag with its value, Weapons Stay at 4.
    QCOMPARE(Read_Preset(rig.fx.store, QStringLiteral("Hard"))->flags, (SettingPairs{{"Weapons Stay", "4"}}));

    // Going back to Easy restores its command line exactly and clears the flag again.
    rig.panel.choose(QStringLiteral("Easy"));
    QCOMPARE(form.CommLine_Text.text(), easyLine);
    QVERIFY(!form.Flag_Check[2].checked());
    // Only the two name prompts appear; choose and save asked nothing.
    QCOMPARE(rig.calls(), QStringList{"Save Preset As: Name of the new preset:"} +
                              QStringList{"Save Preset As: Name of the new preset:"});
    // Five matches the five panel actions taken: two saveAs, two choose and one save.
    QCOMPARE(rig.redraws, 5);
}

// One saveAs call loops: a name with a tab is refused with a message, Quick is offered and the
// replace declined, then Quick is offered again and accepted.
void PresetPanelTest::namesAreCheckedAndAReplaceIsAsked() {
    Rig rig;
    rig.saveAs(QStringLiteral("Quick"));
    rig.fx.dialogs.clear();
    rig.f().BotSkill_Combo.pick(1);
    rig.fx.dialogs.inputs << QStringLiteral("bad\tname") << QStringLiteral("Quick")
                          << QStringLiteral("Quick");
    // One answer per replace question: the first, false, sends the user back to the name prompt;
    // the second, true, replaces.
    rig.fx.dialogs.answers << false << true;

    rig.panel.saveAs();

    QCOMPARE(rig.calls(), (QStringList{"Save Preset As: Name of the new preset:",
                                       "Save Preset As: A preset name cannot hold control characters.",
                                       "Save Preset As: Name of the new preset:",
                                       "Save Preset As: A preset \"Quick\" exists already. Replace it?",
                                       "Save Preset As: Name of the new preset:",
                                       "Save Preset As: A preset \"Quick\" exists already. Replace it?"}));
    // Both replace questions are asked with No preferred.
    QCOMPARE(rig.fx.dialogs.questions().size(), 2);
    for (const auto& question : rig.fx.dialogs.questions())
        QCOMPARE(question.preferred, DefaultAnswer::No);
    // Option 9 of the replaced preset is Skill at 0, the value of combo pick 1, so the new setup
    // was written over the old.
    QCOMPARE(Read_Preset(rig.fx.store, QStringLiteral("Quick"))->options.value(9),
             (QPair<QString, QString>{"Skill", "0"}));
    QCOMPARE(rig.panel.names(), QStringList{"Quick"});

    // Cancelling the name saves nothing.
    rig.fx.dialogs.clear();
    // After clear the input queue is empty, which counts as a cancelled prompt.
    rig.panel.saveAs();
    QCOMPARE(rig.panel.names(), QStringList{"Quick"});
}

// Other, saved last, is current, so rename acts on it and offers its name as the prompt's default
// text.
void PresetPanelTest::renameAndDeleteTheCurrentPreset() {
    Rig rig;
    rig.saveAs(QStringLiteral("Quick"));
    rig.saveAs(QStringLiteral("Other"));
    rig.fx.dialogs.clear();

    rig.fx.dialogs.inputs << QStringLiteral("Renamed");
    rig.panel.rename();
    QCOMPARE(rig.panel.current(), QStringLiteral("Renamed"));
    QCOMPARE(rig.panel.names(), (QStringList{"Quick", "Renamed"}));
    QCOMPARE(rig.fx.dialogs.calls.first().defaultText, QStringLiteral("Other"));

    // The first delete question is answered no and nothing changes; the second is answered yes.
    rig.fx.dialogs.answers << false;
    rig.panel.remove();
    QCOMPARE(rig.panel.names(), (QStringList{"Quick", "Renamed"}));
    rig.fx.dialogs.answers << true;
    rig.panel.remove();
    QCOMPARE(rig.panel.names(), QStringList{"Quick"});
    // Deleting the current preset leaves no current one and nothing reported as changed.
    QCOMPARE(rig.panel.current(), QString());
    QVERIFY(!rig.panel.changed());
    // mid(1) skips the rename prompt, which was recorded first.
    QCOMPARE(rig.calls().mid(1), (QStringList{"Delete Preset: Delete the preset \"Renamed\"?",
                                              "Delete Preset: Delete the preset \"Renamed\"?"}));
    for (const auto& question : rig.fx.dialogs.questions())
        QCOMPARE(question.preferred, DefaultAnswer::No);
}

// A second SettingsStore on the same file deletes Quick without the panel knowing; the panel still
// sees it through changed() and names().
void PresetPanelTest::aPresetDeletedByAnotherCopy() {
    Rig rig;
    rig.saveAs(QStringLiteral("Quick"));
    rig.fx.dialogs.clear();
    SettingsStore other(rig.fx.store.path());
    QVERIFY(Delete_Preset(other, QStringLiteral("Quick")));

    QVERIFY(rig.panel.changed());
    QCOMPARE(rig.panel.names(), QStringList());
    const QString line = rig.f().CommLine_Text.text();
    // Choosing the vanished name shows one message and leaves the command line as it was.
    rig.panel.choose(QStringLiteral("Quick"));
    QCOMPARE(rig.calls(), QStringList{"Preset: The preset \"Quick\" no longer exists."});
    QCOMPARE(rig.f().CommLine_Text.text(), line);
}

void PresetPanelTest::exportAndImport() {
    Rig rig;
    rig.f().BotSkill_Combo.pick(3);
    rig.saveAs(QStringLiteral("Medium bots"));
    rig.fx.dialogs.clear();
    QString chosen;
    QStringList asked;
    // Replaces the file dialog: the test supplies the path in chosen and records each request as
    // title, suggested name and read or write.
    rig.panel.chooseFile = [&](const QString& title, const QString& suggested, bool writing) {
        asked << QStringLiteral("%1 %2 %3").arg(title, suggested, writing ? "write" : "read");
        return chosen;
    };

    // Export writes the same text that Preset_File_Text gives for the stored preset.
    chosen = rig.fx.drive.dir.filePath(QStringLiteral("medium.ini"));
    rig.panel.exportFile();
    QCOMPARE(readHostFile(chosen),
             Preset_File_Text(*Read_Preset(rig.fx.store, QStringLiteral("Medium bots"))));

    // The same file back: the name is taken, so a new one is asked for.
    rig.fx.dialogs.inputs << QStringLiteral("Medium again");
    // The file names Medium bots, which exists, so import asks for a new name and stores the same
    // options under Medium again.
    rig.panel.importFile();
    QCOMPARE(rig.panel.names(), (QStringList{"Medium again", "Medium bots"}));
    QCOMPARE(Read_Preset(rig.fx.store, QStringLiteral("Medium again"))->options,
             Read_Preset(rig.fx.store, QStringLiteral("Medium bots"))->options);

    const QString line = rig.f().CommLine_Text.text();
    chosen = rig.fx.drive.dir.filePath(QStringLiteral("bad.ini"));
    // Writes a file with a valid header followed by the given lines, clears the dialogs, imports
    // it and returns the dialogs shown.
    const auto importText = [&](const QByteArray& text) {
        writeHostFile(chosen, "[Skarnhold Preset]\nFormat=1\n" + text);
        rig.fx.dialogs.clear();
        rig.panel.importFile();
        return rig.calls();
    };
    QCOMPARE(importText("Name=Bad\n[Startup]\nSkill=2\nLag=0.5\n"),
             QStringList{QStringLiteral("Import Preset: %1:6: Lag: \"0.5\" is not a number of one to "
                                        "three digits\n\nNothing was imported.")
                             .arg(chosen)});
    QCOMPARE(rig.panel.names(), (QStringList{"Medium again", "Medium bots"}));
    QCOMPARE(rig.f().CommLine_Text.text(), line);

    // An unknown key is only a warning: Odd is added, the skipped line is reported, and Medium
    // bots stays current.
    QCOMPARE(importText("Name=Odd\n[Startup]\nSkill=2\nColour=red\n"),
             QStringList{QStringLiteral("Import Preset: The preset \"Odd\" was imported without these "
                                        "lines:\n%1:6: unknown key \"Colour\" in [Startup] skipped")
                             .arg(chosen)});
    QCOMPARE(rig.panel.names(), (QStringList{"Medium again", "Medium bots", "Odd"}));
    QCOMPARE(rig.panel.current(), QStringLiteral("Medium bots"));
    // Export suggests a file name made from the preset name; import suggests none, which leaves
    // two spaces in each record.
    QCOMPARE(asked, (QStringList{"Export Preset skarnhold-medium-bots.ini write", "Import Preset  read",
                                 "Import Preset  read", "Import Preset  read"}));
}

QTEST_GUILESS_MAIN(PresetPanelTest)
#include "tst_preset_panel.moc"
