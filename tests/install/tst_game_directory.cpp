/*
 * Tests how the form reacts when a game folder is opened or a drive is picked: the directory
 * caption, the add-on list, the CTF and VWep controls with their tips, the command line, the
 * models, the bot roster, the map rotation, the chat phrases and the drive fallbacks. Each test
 * builds a fresh InstallRig, creates folders with makeGame under a tag that prefixes their
 * contents, opens them in a set order, then reads the controls and the recorded dialogs. The order
 * matters, because each later open must either keep or replace what the earlier folder left on the
 * form.
 */
#include "Game_Directory.h"
#include "InstallRig.h"

#include <QTest>

using Call = RecordingDialogs::Call;

namespace {

// The text of the single message expected when a picked drive cannot be read.
const QString Unavailable = QStringLiteral("That drive is currently unavailable");
// The tips expected on the CTF and VWep controls when the add-on lacks that pack; an empty QString
// means the tip is cleared.
const QString CtfTip = QStringLiteral("CTF is not installed for the Eraser Bot");
const QString VWepTip = QStringLiteral("VWep is not installed for the Eraser Bot");

} // namespace

class TestGameDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind of folder, entered after a complete game folder was in use with capture the flag and view
    // weapons chosen.
    void folderKinds_data() {
        // The row names pair the four layout flags, in order, with quake2.exe, the add-on, the CTF
        // pack and the VWep pack.
        QTest::addColumn<GameFolderLayout>("layout");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("useBot");
        QTest::addColumn<bool>("ctfEnabled");
        QTest::addColumn<bool>("vwepEnabled");
        QTest::addColumn<QString>("ctfTip");
        QTest::addColumn<QString>("vwepTip");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QString>("shownTag"); // whose models and roster are shown

        const QString correct = QStringLiteral("Correct directory");
        const QStringList eraser{QStringLiteral("Eraser Bot")};
        // Without quake2.exe the old folder's models and roster stay shown, and the pack controls
        // keep their enabled state. No command line is composed.
        QTest::newRow("no quake2.exe")
            << GameFolderLayout{false, true, true, true} << QStringLiteral("Incorrect directory!!!")
            << QStringList() << true << true << QString() << QString() << false << QStringLiteral("old");
        QTest::newRow("quake2.exe without eraser")
            << GameFolderLayout{true, false, false, false} << correct << QStringList() << true << true
            << QString() << QString() << false << QStringLiteral("new");
        // With the add-on but no packs, both controls are disabled and carry their tips, while a
        // command line is still composed.
        QTest::newRow("eraser without packs")
            << GameFolderLayout{true, true, false, false} << correct << eraser << false << false << CtfTip
            << VWepTip << true << QStringLiteral("new");
        QTest::newRow("eraser with the CTF pack only")
            << GameFolderLayout{true, true, true, false} << correct << eraser << true << false << QString()
            << VWepTip << true << QStringLiteral("new");
        QTest::newRow("eraser with both packs")
            << GameFolderLayout{true, true, true, true} << correct << eraser << true << true << QString()
            << QString() << true << QStringLiteral("new");
    }
    void folderKinds() {
        QFETCH(GameFolderLayout, layout);
        QFETCH(QString, caption);
        QFETCH(QStringList, useBot);
        QFETCH(bool, ctfEnabled);
        QFETCH(bool, vwepEnabled);
        QFETCH(QString, ctfTip);
        QFETCH(QString, vwepTip);
        QFETCH(bool, commandLine);
        QFETCH(QString, shownTag);

        // The old folder is opened with CTF chosen and VWep checked, so the checks below can show
        // that the new folder's result does not clear these choices.
        InstallRig rig;
        Main_Form& f = rig.f;
        rig.makeGame(QStringLiteral("C:\\Old"), QStringLiteral("old"));
        rig.open(QStringLiteral("C:\\Old"));
        f.CTF_Option.setValue(true);
        f.UseVWep_Check.setChecked(true);
        // Each roster entry is the folder's tag plus "Bot", so this is the old folder's roster.
        QCOMPARE(f.BotCfg_List.items(), QStringList{QStringLiteral("oldBot")});

        rig.makeGame(QStringLiteral("C:\\Quake2"), QStringLiteral("new"), layout);
        rig.open(QStringLiteral("C:\\Quake2"));

        QCOMPARE(f.ExeFound_Label.caption(), caption);
        QCOMPARE(f.UseBot_List.items(), useBot);
        // An empty add-on list has no selection (-1); otherwise its only entry, index 0, is
        // selected.
        QCOMPARE(f.UseBot_List.listIndex(), useBot.isEmpty() ? -1 : 0);
        QCOMPARE(f.CTF_Option.enabled(), ctfEnabled);
        QCOMPARE(f.UseVWep_Check.enabled(), vwepEnabled);
        QCOMPARE(f.CTF_Option.toolTip(), ctfTip);
        QCOMPARE(f.UseVWep_Check.toolTip(), vwepTip);
        // Disabling changes neither the style nor the check.
        QVERIFY(f.CTF_Option.value());
        // value() reads the check as an integer, which is 1 after the setChecked(true) above.
        QCOMPARE(f.UseVWep_Check.value(), 1);
        QCOMPARE(f.CommLine_Text.text().isEmpty(), !commandLine);
        QCOMPARE(f.Launch_Com.enabled(), commandLine);
        // The models follow the opened folder unless it lacks quake2.exe; for example, the row "no
        // quake2.exe" expects "oldmodel".
        QCOMPARE(f.Model_Combo.items(), QStringList{shownTag + QStringLiteral("model")});
        // The roster is reloaded only while the add-on is in use.
        QCOMPARE(f.BotCfg_List.items(),
                 QStringList{(useBot.isEmpty() ? QStringLiteral("old") : shownTag) + QStringLiteral("Bot")});
        // The opened folder becomes current even when it is marked incorrect.
        QVERIFY(rig.gameFolderCurrent(QStringLiteral("C:\\Quake2")));
        // None of these cases shows a message box.
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // Opening a complete folder after one with no packs enables both controls again, yet the tips
    // set by the bare folder are still expected.
    void packsBackEnableAndKeepTips() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Bare"), QStringLiteral("bare"),
                     GameFolderLayout{true, true, false, false});
        rig.makeGame(QStringLiteral("C:\\Full"), QStringLiteral("full"));
        rig.open(QStringLiteral("C:\\Bare"));
        rig.open(QStringLiteral("C:\\Full"));
        QVERIFY(rig.f.CTF_Option.enabled());
        QVERIFY(rig.f.UseVWep_Check.enabled());
        QCOMPARE(rig.f.CTF_Option.toolTip(), CtfTip);
        QCOMPARE(rig.f.UseVWep_Check.toolTip(), VWepTip);
    }

    // Without the add-on nothing decides about the packs: disabled controls stay disabled.
    void noAddonKeepsTheEnabledState() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Bare"), QStringLiteral("bare"),
                     GameFolderLayout{true, true, false, false});
        rig.makeGame(QStringLiteral("C:\\Plain"), QStringLiteral("plain"),
                     GameFolderLayout{true, false, false, false});
        rig.makeGame(QStringLiteral("C:\\NoGame"), QStringLiteral("none"),
                     GameFolderLayout{false, true, true, true});
        rig.open(QStringLiteral("C:\\Bare"));
        // After Bare has disabled the packs, neither a folder without the add-on nor one without
        // quake2.exe enables them again, and both leave the add-on list empty.
        for (const QString& dir : {QStringLiteral("C:\\Plain"), QStringLiteral("C:\\NoGame")}) {
            rig.open(dir);
            QCOMPARE(rig.f.UseBot_List.count(), 0);
            QVERIFY(!rig.f.CTF_Option.enabled());
            QVERIFY(!rig.f.UseVWep_Check.enabled());
        }
    }

    // Picking a drive the rig treats as unavailable shows one critical "Drive Error" message. It
    // then returns the drive selector to c: and leaves the folder, the command line and the
    // current game folder as they were.
    void unavailableDriveSaysSoOnceAndKeepsTheFolder() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Quake2"), QStringLiteral("q"));
        rig.open(QStringLiteral("C:\\Quake2"));
        const QString line = rig.f.CommLine_Text.text();

        rig.f.Drive1.pick(QStringLiteral("d:"));

        QCOMPARE(rig.dialogs.messages().size(), 1);
        const Call message = rig.dialogs.messages().first();
        QCOMPARE(message.text, Unavailable);
        QCOMPARE(message.title, QStringLiteral("Drive Error"));
        QCOMPARE(message.icon, MessageIcon::Critical);
        QCOMPARE(rig.f.Drive1.drive(), QStringLiteral("c:"));
        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("C:\\Quake2"));
        QCOMPARE(rig.f.CommLine_Text.text(), line);
        QVERIFY(rig.gameFolderCurrent(QStringLiteral("C:\\Quake2")));
    }

    // The fallback drive (that of the folder shown) has gone too: one message, then the handling stops.
    void driveFallbackEndsAfterOneMessage() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("E:\\Quake2"), QStringLiteral("e"));
        // Drive1 is set to e: first, so the folder shown and its fallback drive are both on E:.
        rig.f.Drive1.pick(QStringLiteral("e:"));
        rig.open(QStringLiteral("E:\\Quake2"));
        // Deleting E:'s root makes the fallback drive unreadable too.
        QVERIFY(QDir(rig.eRoot).removeRecursively());

        rig.f.Drive1.pick(QStringLiteral("d:"));

        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text, Unavailable);
        // The selector stays on e: and the path stays E:\Quake2, even though that drive is gone.
        QCOMPARE(rig.f.Drive1.drive(), QStringLiteral("e:"));
        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("E:\\Quake2"));
    }

    // Each drive keeps the directory last used on it.
    void drivePickShowsItsLastDirectory() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Quake2"), QStringLiteral("c"));
        rig.makeGame(QStringLiteral("E:\\Games\\Quake2"), QStringLiteral("e"));
        rig.open(QStringLiteral("C:\\Quake2"));
        rig.f.Drive1.pick(QStringLiteral("e:"));
        // No directory has been used on E: yet, so its root is shown.
        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("E:\\"));
        rig.open(QStringLiteral("E:\\Games\\Quake2"));
        QCOMPARE(rig.f.Model_Combo.items(), QStringList{QStringLiteral("emodel")});

        // Switching back to c: also reopens C:\Quake2, which is why its models ("cmodel") return
        // and it becomes current again.
        rig.f.Drive1.pick(QStringLiteral("c:"));
        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("C:\\Quake2"));
        QCOMPARE(rig.f.Model_Combo.items(), QStringList{QStringLiteral("cmodel")});
        QVERIFY(rig.gameFolderCurrent(QStringLiteral("C:\\Quake2")));
        rig.f.Drive1.pick(QStringLiteral("e:"));
        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("E:\\Games\\Quake2"));
        QVERIFY(rig.gameFolderCurrent(QStringLiteral("E:\\Games\\Quake2")));
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // A folder removed after it was listed cannot be entered: the drive's root is shown and checked instead.
    void removedFolderFallsBackToTheRoot() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Quake2"), QStringLiteral("q"));
        rig.open(QStringLiteral("C:\\Quake2"));

        // C:\Removed was never created, which is how the test stands in a folder that vanished
        // after it was listed.
        rig.open(QStringLiteral("C:\\Removed"));

        QCOMPARE(rig.f.Dir1.path(), QStringLiteral("C:\\"));
        QCOMPARE(rig.f.ExeFound_Label.caption(), QStringLiteral("Incorrect directory!!!"));
        QCOMPARE(rig.f.UseBot_List.count(), 0);
        QVERIFY(rig.f.CommLine_Text.text().isEmpty());
        QVERIFY(rig.gameFolderCurrent(QStringLiteral("C:\\")));
    }

    // A saved add-on index of -1 is turned into 0 on opening. This holds whether the folder has no
    // add-on, leaving an empty list, or has it, so that entry 0 is selected and a command line is
    // composed.
    void savedUseBotMinusOneBecomesZero() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\Plain"), QStringLiteral("p"),
                     GameFolderLayout{true, false, false, false});
        rig.makeGame(QStringLiteral("C:\\Quake2"), QStringLiteral("q"));
        rig.f.SavedUseBot = -1;
        rig.open(QStringLiteral("C:\\Plain"));
        QCOMPARE(rig.f.SavedUseBot, 0);
        QCOMPARE(rig.f.UseBot_List.count(), 0);

        rig.f.SavedUseBot = -1;
        rig.open(QStringLiteral("C:\\Quake2"));
        QCOMPARE(rig.f.SavedUseBot, 0);
        QCOMPARE(rig.f.UseBot_List.listIndex(), 0);
        QVERIFY(!rig.f.CommLine_Text.text().isEmpty());
    }

    // The rotation and the phrases shown follow the game folder, so the cycle buttons never write one
    // folder's rotation into another's maps.txt.
    void folderChangeReloadsRotationAndPhrases() {
        InstallRig rig;
        rig.makeGame(QStringLiteral("C:\\One"), QStringLiteral("one"));
        rig.makeGame(QStringLiteral("C:\\Two"), QStringLiteral("two"));
        rig.makeGame(QStringLiteral("C:\\NoGame"), QStringLiteral("none"),
                     GameFolderLayout{false, true, true, true});
        rig.open(QStringLiteral("C:\\One"));
        QCOMPARE(rig.f.CycleMaps_List.items(), QStringList{QStringLiteral("onemap")});
        QCOMPARE(rig.f.ChatCategory_List.items(), QStringList{QStringLiteral("oneChat")});

        rig.open(QStringLiteral("C:\\Two"));
        QCOMPARE(rig.f.CycleMaps_List.items(), QStringList{QStringLiteral("twomap")});
        QCOMPARE(rig.f.ChatCategory_List.items(), QStringList{QStringLiteral("twoChat")});
        // Clicking the first category fills the item list with that category's phrases from the
        // current folder.
        rig.f.ChatCategory_List.click(0);
        QCOMPARE(rig.f.ChatItems_List.items(), QStringList{QStringLiteral("hello")});

        // A folder without quake2.exe empties the rotation, the categories and the phrase items
        // alike.
        rig.open(QStringLiteral("C:\\NoGame"));
        QCOMPARE(rig.f.CycleMaps_List.count(), 0);
        QCOMPARE(rig.f.ChatCategory_List.count(), 0);
        QCOMPARE(rig.f.ChatItems_List.count(), 0);
    }
};

// The form is driven headless, so the test runs under a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestGameDirectory)
#include "tst_game_directory.moc"
