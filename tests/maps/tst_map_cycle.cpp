/*
 * Drives the "Map Cycle" tab against eraser\maps.txt on the rig's simulated drive and compares the
 * bytes written after each button with the bytes expected. loadRotation prepares most tests in the
 * order start-up uses: open the game folder, write the file, choose the name form, fill the
 * catalogue list, then read the rotation. Rotation_Maps is checked on its own for how lines split
 * into map names, and gameTokens gives a second reading of a written file. Other tests cover
 * refusals and their messages, limits on code length and rotation size, a change of game folder
 * and a write that fails.
 */
#include "Map_Cycle.h"
#include "Map_Lists.h"
#include "MapsRig.h"
#include "Persisted_Options.h"
#include "SettingsStore.h"

#include <QTest>

// The rotation in eraser\maps.txt as the "Map Cycle" tab edits it: the file's exact bytes after each button,
// the selection, the name forms, a change of game folder and a file that cannot be written.
class MapCycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileRoundTripsByteForByte();
    void remove_data();
    void remove();
    void removalTheAddOnWouldMisreadIsRefused();
    void add_data();
    void add();
    void longNameDeletedFromCatalogueAddsNothing();
    void rotationIsWhatTheAddOnPlays_data();
    void rotationIsWhatTheAddOnPlays();
    void rotationMaps_data();
    void rotationMaps();
    void codeTheReaderSplitsStaysOut();
    void codesPastTheAddOnsTableStayOut_data();
    void codesPastTheAddOnsTableStayOut();
    void withNoNameFormChosenTheCodesShownAreAdded();
    void addingWithNoCatalogueSelectionAddsNothing();
    void rotationFollowsTheGameFolder();
    void failedWriteKeepsTheChangeAndSaysWhy();
    void gameReadsTheCodesWritten_data();
    void gameReadsTheCodesWritten();
};

namespace {

// Path of the rotation file the tests write before loading and read back after each button.
const QString MapsTxt = QStringLiteral("C:\\Quake2\\eraser\\maps.txt");

// A game folder whose maps.txt holds `bytes`, loaded as start-up does, with the catalogue lists filled.
void loadRotation(MapsRig& rig, const QByteArray& bytes, bool longNames = false) {
    // The file must exist before Populate_CycleMaps_List reads it, and the name form is set before
    // Populate_Map_List so the catalogue list is built with full names or codes to match.
    rig.openGame();
    rig.drive.write(MapsTxt, bytes);
    Main_Form& form = rig.f();
    (longNames ? form.CycleLongNames_Option : form.CycleShortNames_Option).setValue(true);
    Populate_Map_List(form);
    Populate_CycleMaps_List(form);
}

// The rotation as the add-on reads maps.txt: runs of letters, digits, "_", "-", "/" and "\", split by
// anything.
QStringList gameTokens(const QByteArray& bytes) {
    // Used only on files without comment lines, since "#" counts here as a plain separator.
    // Example: "q2dm1 q2dm2\r\nq2dm8.bsp\r\n" gives q2dm1, q2dm2, q2dm8 and bsp.
    QStringList tokens;
    QString run;
    for (char c : bytes) {
        const bool part = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '/' || c == '\\';
        if (part) {
            run += QLatin1Char(c);
        } else if (!run.isEmpty()) {
            tokens << run;
            run.clear();
        }
    }
    // A name running to the last byte, with no line break after it, is still kept.
    if (!run.isEmpty())
        tokens << run;
    return tokens;
}

// Code stored under the full name "Dotted", the key the tests below use to plant a code straight
// into the store.
QString stored(MapsRig& rig) {
    return rig.store.Read_Setting(MapsSection, QStringLiteral("Dotted"));
}

} // namespace

// The blank line is kept in the file but not listed, and loading selects the first entry.
void MapCycleTest::fileRoundTripsByteForByte() {
    MapsRig rig;
    const QByteArray file("q2dm1\r\n\r\nq2ctf4\r\n");
    loadRotation(rig, file);
    Main_Form& form = rig.f();
    QCOMPARE(form.CycleMaps_List.items(), (QStringList{"q2dm1", "q2ctf4"}));
    QCOMPARE(form.CycleMaps_List.listIndex(), 0);

    // "<< Remove" with nothing selected writes the list unchanged.
    form.CycleMaps_List.setListIndex(-1);
    form.Remove_Com.click();
    // The bytes read back match the loaded ones exactly, CRLF line ends and the blank line
    // included.
    QCOMPARE(rig.drive.read(MapsTxt), file);
    QCOMPARE(form.CycleMaps_List.count(), 2);
}

// Each row gives the file, the entry to remove, the bytes expected and the entry selected
// afterwards with its text. A removed name takes a blank next to it: without q2dm2, "q2dm1
// q2dm2\tq2dm3" becomes "q2dm1 q2dm3" and "q2dm1 q2dm2" becomes "q2dm1"; without q2dm1, "q2dm1 #
// start" keeps "# start". The selection keeps its index, or moves back one when the last entry
// goes; the only entry leaves an empty file and no selection.
void MapCycleTest::remove_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("selectedText");

    QTest::newRow("middle") << QByteArray("q2dm1\r\nq2dm2\r\nq2dm3\r\n") << 1
                            << QByteArray("q2dm1\r\nq2dm3\r\n") << 1 << "q2dm3";
    QTest::newRow("end") << QByteArray("q2dm1\r\nq2dm2\r\nq2dm3\r\n") << 2 << QByteArray("q2dm1\r\nq2dm2\r\n")
                         << 1 << "q2dm2";
    QTest::newRow("first") << QByteArray("q2dm1\r\nq2dm2\r\n") << 0 << QByteArray("q2dm2\r\n") << 0
                           << "q2dm2";
    QTest::newRow("only") << QByteArray("q2dm1\r\n") << 0 << QByteArray() << -1 << "";
    // Removing the name of the last line keeps the blank line before it, and the selection falls
    // back to q2dm1 at index 0.
    QTest::newRow("blank line stays")
        << QByteArray("q2dm1\r\n\r\nq2dm3\r\n") << 1 << QByteArray("q2dm1\r\n\r\n") << 0 << "q2dm1";
    QTest::newRow("second name of a line") << QByteArray("# duel\r\nq2dm1 q2dm2\tq2dm3\r\n") << 1
                                           << QByteArray("# duel\r\nq2dm1 q2dm3\r\n") << 1 << "q2dm3";
    QTest::newRow("last name of a line")
        << QByteArray("q2dm1 q2dm2\r\nq2dm3\r\n") << 1 << QByteArray("q2dm1\r\nq2dm3\r\n") << 1 << "q2dm3";
    QTest::newRow("name before a comment") << QByteArray("q2dm1 # start\r\nq2dm3\r\n") << 0
                                           << QByteArray("# start\r\nq2dm3\r\n") << 0 << "q2dm3";
}

void MapCycleTest::remove() {
    QFETCH(QByteArray, file);
    QFETCH(int, selected);
    QFETCH(QByteArray, written);
    QFETCH(int, selectedAfter);
    QFETCH(QString, selectedText);
    MapsRig rig;
    loadRotation(rig, file);
    Main_Form& form = rig.f();
    form.CycleMaps_List.click(selected);
    form.Remove_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), written);
    QCOMPARE(form.CycleMaps_List.listIndex(), selectedAfter);
    QCOMPARE(form.CycleMaps_List.item(selectedAfter), selectedText);
}

// "q2dm1#q2dm2" plays both maps (the character after a name is passed over); taking the first away would
// leave "#q2dm2", a comment, so the removal is refused and the file kept.
void MapCycleTest::removalTheAddOnWouldMisreadIsRefused() {
    MapsRig rig;
    loadRotation(rig, QByteArray("q2dm1#q2dm2\r\nq2dm3\r\n"));
    Main_Form& form = rig.f();
    // Two lines list three maps, so the removal is judged by what the add-on would read
    // afterwards; CycleLines, the file's lines as held by the form, must be unchanged too.
    QCOMPARE(form.CycleMaps_List.items(), (QStringList{"q2dm1", "q2dm2", "q2dm3"}));
    form.CycleMaps_List.click(0);
    form.Remove_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("q2dm1#q2dm2\r\nq2dm3\r\n"));
    QCOMPARE(form.CycleLines, (QStringList{"q2dm1#q2dm2", "q2dm3"}));
    QCOMPARE(
        rig.dialogs.messages().last().text,
        QStringLiteral("The add-on would not read C:\\Quake2\\eraser\\maps.txt as the rotation shown after "
                       "this change, so it was not made."));
}

// The catalogue list holds the 47 deathmatch entries and then the capture-the-flag ones, so index
// 50 is 47 plus row 3, the capture-the-flag Outlands, and index 40 the deathmatch one. With long
// names both show "Outlands" and both write q2ctf4; with short names each writes its own code.
// With long names index 14 is "Warehouse " with its trailing blank and resolves to ware2. An
// insert with no rotation entry selected adds at the end.
void MapCycleTest::add_data() {
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<bool>("insert");      // "Insert Before >>" rather than "Add To End >>"
    QTest::addColumn<int>("rotationPick"); // selected entry of the rotation, -1 none
    QTest::addColumn<int>("cataloguePick");
    QTest::addColumn<QByteArray>("written");

    const QByteArray two("base1\r\nbase2\r\n");
    QTest::newRow("add to end, short") << false << false << 0 << 0 << QByteArray(two + "q2dm1\r\n");
    QTest::newRow("add to end, long") << true << false << 1 << 0 << QByteArray(two + "q2dm1\r\n");
    QTest::newRow("insert before the selected")
        << false << true << 1 << 4 << QByteArray("base1\r\nq2dm5\r\nbase2\r\n");
    QTest::newRow("insert with nothing selected, short")
        << false << true << -1 << 4 << QByteArray(two + "q2dm5\r\n");
    QTest::newRow("insert with nothing selected, long")
        << true << true << -1 << 4 << QByteArray(two + "q2dm5\r\n");
    QTest::newRow("outlands of deathmatch, long")
        << true << false << -1 << 40 << QByteArray(two + "q2ctf4\r\n");
    QTest::newRow("outlands of ctf, long") << true << false << -1 << 50 << QByteArray(two + "q2ctf4\r\n");
    QTest::newRow("outlands of deathmatch, short")
        << false << false << -1 << 40 << QByteArray(two + "strike\r\n");
    QTest::newRow("outlands of ctf, short") << false << true << 0 << 50 << QByteArray("q2ctf4\r\n" + two);
    QTest::newRow("warehouse with its blank, long")
        << true << false << -1 << 14 << QByteArray(two + "ware2\r\n");
}

// setListIndex(-1) clears the selection that loading leaves on the first entry.
void MapCycleTest::add() {
    QFETCH(bool, longNames);
    QFETCH(bool, insert);
    QFETCH(int, rotationPick);
    QFETCH(int, cataloguePick);
    QFETCH(QByteArray, written);
    MapsRig rig;
    loadRotation(rig, "base1\r\nbase2\r\n", longNames);
    Main_Form& form = rig.f();
    if (rotationPick >= 0)
        form.CycleMaps_List.click(rotationPick);
    else
        form.CycleMaps_List.setListIndex(-1);
    form.ExistingMaps_List.click(cataloguePick);
    (insert ? form.InsertBefore_Com : form.AddToEnd_Com).click();
    QCOMPARE(rig.drive.read(MapsTxt), written);
    // The rotation shown is the file written, and the selected entry stays the same entry.
    QCOMPARE(form.CycleMaps_List.items().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
             QString::fromLatin1(written));
    // The selected entry is checked by text, because an insertion before it moves its index up by
    // one.
    if (rotationPick >= 0)
        QCOMPARE(form.CycleMaps_List.item(form.CycleMaps_List.listIndex()),
                 QStringList({"base1", "base2"}).at(rotationPick));
}

// The catalogue list is filled while "The Edge" is stored; deleting its key afterwards leaves the
// line shown, and the add then finds no code for that full name, so it writes nothing and shows
// one message.
void MapCycleTest::longNameDeletedFromCatalogueAddsNothing() {
    MapsRig rig;
    loadRotation(rig, "base1\r\n", true);
    Main_Form& form = rig.f();
    // The list as the window shows it, then the catalogue changes behind it.
    QCOMPARE(form.ExistingMaps_List.item(1), QStringLiteral("Tokay's Towers"));
    rig.store.Delete_Key(MapsSection, QStringLiteral("The Edge"));
    form.ExistingMaps_List.click(0);
    form.AddToEnd_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\n"));
    QCOMPARE(form.CycleMaps_List.items(), QStringList{"base1"});
    QCOMPARE(rig.dialogs.messages().size(), 1);
    QCOMPARE(rig.dialogs.messages()[0].text,
             QStringLiteral(
                 "The selected map has no map code in the catalogue. It was not added to the rotation."));
}

// A file with a comment, two names on a line and a name the reader splits lists the maps the add-on plays,
// and every edit keeps the lines it does not touch.
void MapCycleTest::rotationIsWhatTheAddOnPlays_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rotationPick");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("shown");
    // The tail holds a blank line, a name followed by a comment, and "q2dm8.bsp", which the reader
    // takes as the two names q2dm8 and bsp.
    const QByteArray tail = "\r\nbase1 # start here\r\nq2dm8.bsp\r\n";
    // Add To End puts a new line at the end of the file. Insert Before puts its own line before a
    // selected name that starts a line, and places itself, followed by a blank, inside the line
    // before any later name. Remove of q2dm2 takes the blank before it.
    QTest::newRow("add to end") << "AddToEnd_Com" << 0
                                << QByteArray("# duel maps\r\nq2dm1 q2dm2\r\n" + tail + "q2dm3\r\n")
                                << QStringList{"q2dm1", "q2dm2", "base1", "q2dm8", "bsp", "q2dm3"};
    QTest::newRow("insert before the first name of a line")
        << "InsertBefore_Com" << 0 << QByteArray("# duel maps\r\nq2dm3\r\nq2dm1 q2dm2\r\n" + tail)
        << QStringList{"q2dm3", "q2dm1", "q2dm2", "base1", "q2dm8", "bsp"};
    QTest::newRow("insert before the second name of a line")
        << "InsertBefore_Com" << 1 << QByteArray("# duel maps\r\nq2dm1 q2dm3 q2dm2\r\n" + tail)
        << QStringList{"q2dm1", "q2dm3", "q2dm2", "base1", "q2dm8", "bsp"};
    QTest::newRow("remove") << "Remove_Com" << 1 << QByteArray("# duel maps\r\nq2dm1\r\n" + tail)
                            << QStringList{"q2dm1", "base1", "q2dm8", "bsp"};
}

// The data column holds a button's name(), and the loop clicks only the one that matches;
// catalogue item 2 is q2dm3 because loadRotation chooses short names here.
void MapCycleTest::rotationIsWhatTheAddOnPlays() {
    QFETCH(QString, button);
    QFETCH(int, rotationPick);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, shown);
    MapsRig rig;
    loadRotation(rig, "# duel maps\r\nq2dm1 q2dm2\r\n\r\nbase1 # start here\r\nq2dm8.bsp\r\n");
    Main_Form& form = rig.f();
    QCOMPARE(form.CycleMaps_List.items(), (QStringList{"q2dm1", "q2dm2", "base1", "q2dm8", "bsp"}));
    form.CycleMaps_List.click(rotationPick);
    form.ExistingMaps_List.click(2); // q2dm3
    for (Button* b : {&form.AddToEnd_Com, &form.InsertBefore_Com, &form.Remove_Com})
        if (b->name() == button)
            b->click();
    QCOMPARE(rig.drive.read(MapsTxt), written);
    QCOMPARE(form.CycleMaps_List.items(), shown);
}

// The reader's own quirks: a "#" right after a name is stepped over, so the rest of that line still plays.
void MapCycleTest::rotationMaps_data() {
    // "  #q2dm2" is still a comment after its leading blanks, while "q2dm1 #q2dm2" ends after
    // q2dm1; commas, semicolons and tabs part names like blanks, and "/" and "\" stay inside a
    // name.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("maps");
    QTest::newRow("comment line") << QStringList{"# q2dm1", "  #q2dm2", "q2dm3"} << QStringList{"q2dm3"};
    QTest::newRow("blanks, tabs and commas")
        << QStringList{"\tq2dm1, q2dm2;base1"} << QStringList{"q2dm1", "q2dm2", "base1"};
    QTest::newRow("a # right after a name") << QStringList{"q2dm1#q2dm2"} << QStringList{"q2dm1", "q2dm2"};
    QTest::newRow("a # after a blank") << QStringList{"q2dm1 #q2dm2"} << QStringList{"q2dm1"};
    QTest::newRow("paths") << QStringList{"my_maps/arena-2 sub\\x"}
                           << QStringList{"my_maps/arena-2", "sub\\x"};
}

void MapCycleTest::rotationMaps() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, maps);
    QStringList names;
    // Rotation_Maps takes lines already split from the file, and only the Name of each entry is
    // compared.
    for (const RotationMap& map : Rotation_Maps(lines))
        names.append(map.Name);
    QCOMPARE(names, maps);
}

// A code stored before the editor refused such codes is kept in the catalogue, and the rotation refuses it.
void MapCycleTest::codeTheReaderSplitsStaysOut() {
    MapsRig rig;
    // Planted in the store past the editor's check and before the lists are filled; with short
    // names the list shows the code itself, so indexOf finds its line. The refusal leaves the
    // file, shows one message titled "Map Cycle" and keeps the catalogue entry.
    rig.store.Save_Setting(MapsSection, QStringLiteral("Dotted"), QStringLiteral("q2dm3.bsp"));
    loadRotation(rig, "base1\r\n");
    Main_Form& form = rig.f();
    const int dotted = int(form.ExistingMaps_List.items().indexOf(QStringLiteral("q2dm3.bsp")));
    QVERIFY(dotted >= 0);
    form.ExistingMaps_List.click(dotted);
    form.AddToEnd_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\n"));
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Map Cycle"));
    QCOMPARE(
        messages[0].text,
        QStringLiteral("The map code \"q2dm3.bsp\" holds \".\": the add-on reads only letters, digits and "
                       "\"_ - / \\\" in a map name of maps.txt, so it would not play this map. It was not "
                       "added to the rotation."));
    QCOMPARE(stored(rig), QStringLiteral("q2dm3.bsp"));
}

// Each limit is checked on both sides: 64 characters are refused and 63 added, and a rotation of
// 256 maps takes no more while one of 255 takes one. full repeats the 7 bytes "base1\r\n" 256
// times, so mid(7) drops exactly one line.
void MapCycleTest::codesPastTheAddOnsTableStayOut_data() {
    QTest::addColumn<QByteArray>("rotation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // "" when the map is added
    QByteArray full;
    for (int i = 0; i < 256; ++i)
        full += "base1\r\n";
    QTest::newRow("64-character code")
        << QByteArray("base1\r\n") << QString(64, u'l')
        << QStringLiteral(
               "The map code \"%1\" has 64 characters, and the add-on keeps at most 63 in a map name "
               "of maps.txt. It was not added to the rotation.")
               .arg(QString(64, u'l'));
    QTest::newRow("63-character code") << QByteArray("base1\r\n") << QString(63, u'l') << QString();
    QTest::newRow("rotation of 256 maps")
        << full << QStringLiteral("zz1")
        << "The rotation holds 256 maps, the most the add-on reads. It was not added to the rotation.";
    QTest::newRow("rotation of 255 maps") << full.mid(7) << QStringLiteral("zz1") << QString();
}

// An empty message means the add must succeed with no message and append the code on its own CRLF
// line; otherwise the file must be untouched and exactly one message must match.
void MapCycleTest::codesPastTheAddOnsTableStayOut() {
    QFETCH(QByteArray, rotation);
    QFETCH(QString, code);
    QFETCH(QString, message);
    MapsRig rig;
    rig.store.Save_Setting(MapsSection, QStringLiteral("Dotted"), code);
    loadRotation(rig, rotation);
    Main_Form& form = rig.f();
    const int index = int(form.ExistingMaps_List.items().indexOf(code));
    QVERIFY(index >= 0);
    form.ExistingMaps_List.click(index);
    form.AddToEnd_Com.click();
    const auto messages = rig.dialogs.messages();
    if (message.isEmpty()) {
        QCOMPARE(messages.size(), 0);
        QCOMPARE(rig.drive.read(MapsTxt), rotation + code.toLatin1() + "\r\n");
        return;
    }
    QCOMPARE(rig.drive.read(MapsTxt), rotation);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
}

// Restore_CycleMapNames runs before Populate_Map_List, so the list is built with neither option
// set; item 40 then shows the code "strike", and that code is written.
void MapCycleTest::withNoNameFormChosenTheCodesShownAreAdded() {
    // A stored name form other than 0 and 1 selects neither option, and the catalogue list shows codes.
    MapsRig rig;
    rig.openGame();
    rig.drive.write(MapsTxt, "base1\r\n");
    Main_Form& form = rig.f();
    Restore_CycleMapNames(form, QStringLiteral("2"));
    QVERIFY(!form.CycleLongNames_Option.value() && !form.CycleShortNames_Option.value());
    Populate_Map_List(form);
    Populate_CycleMaps_List(form);
    QCOMPARE(form.ExistingMaps_List.item(40), QStringLiteral("strike"));
    form.ExistingMaps_List.click(40);
    form.AddToEnd_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\nstrike\r\n"));
}

// With both sections deleted the catalogue list is empty and has no selection, so neither button,
// the second with the rotation unselected too, may change list or file.
void MapCycleTest::addingWithNoCatalogueSelectionAddsNothing() {
    MapsRig rig;
    rig.store.Delete_Section(MapsSection);
    rig.store.Delete_Section(CTFMapsSection);
    loadRotation(rig, "base1\r\n");
    Main_Form& form = rig.f();
    QCOMPARE(form.ExistingMaps_List.listIndex(), -1);
    form.AddToEnd_Com.click();
    form.CycleMaps_List.setListIndex(-1);
    form.InsertBefore_Com.click();
    QCOMPARE(form.CycleMaps_List.items(), QStringList{"base1"});
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\n"));
}

// makeGameFolder sets up C:\Other as a game folder, and useFolder switches the rig to it; the
// rotation is re-read only when Populate_CycleMaps_List runs again. Item 1 is q2dm2 with short
// names, and it goes into the new folder's file while the first file keeps its bytes. C:\NoGame
// gets a maps.txt but no makeGameFolder.
void MapCycleTest::rotationFollowsTheGameFolder() {
    MapsRig rig;
    loadRotation(rig, "base1\r\nbase2\r\n");
    Main_Form& form = rig.f();
    makeGameFolder(rig.drive, QStringLiteral("C:\\Other"));
    rig.drive.write(QStringLiteral("C:\\Other\\eraser\\maps.txt"), "q2ctf1\r\n");

    rig.useFolder(QStringLiteral("C:\\Other"));
    Populate_CycleMaps_List(form);
    QCOMPARE(form.CycleMaps_List.items(), QStringList{"q2ctf1"});
    form.ExistingMaps_List.click(1);
    form.AddToEnd_Com.click();
    QCOMPARE(rig.drive.read(QStringLiteral("C:\\Other\\eraser\\maps.txt")),
             QByteArray("q2ctf1\r\nq2dm2\r\n"));
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\nbase2\r\n"));

    // A folder that fails the check shows no rotation, even when it holds a maps.txt.
    rig.drive.write(QStringLiteral("C:\\NoGame\\eraser\\maps.txt"), "q2dm8\r\n");
    rig.useFolder(QStringLiteral("C:\\NoGame"));
    Populate_CycleMaps_List(form);
    QCOMPARE(form.CycleMaps_List.count(), 0);
    QCOMPARE(form.CycleMaps_List.listIndex(), -1);
}

// The first write fails until mkdir makes the eraser folder. AddToEnd_Com_Click is called directly
// to get the Status; its error must start with the path and carry a reason after it, and the same
// text appears on WriteStatus_Label. The rotation shown keeps q2dm3 though the file was not
// written.
void MapCycleTest::failedWriteKeepsTheChangeAndSaysWhy() {
    MapsRig rig;
    rig.openGame(QStringLiteral("C:\\Quake2"), GameFolderLayout{true, false, false, false});
    Main_Form& form = rig.f();
    form.CycleShortNames_Option.setValue(true);
    Populate_Map_List(form);
    Populate_CycleMaps_List(form);

    form.ExistingMaps_List.click(2);
    const Status status = AddToEnd_Com_Click(form);
    QVERIFY(!status.ok());
    QVERIFY2(status.error().startsWith(QStringLiteral("Cannot write C:\\Quake2\\eraser\\maps.txt: ")),
             qPrintable(status.error()));
    QVERIFY(status.error().size() > QStringLiteral("Cannot write C:\\Quake2\\eraser\\maps.txt: ").size());
    QCOMPARE(form.WriteStatus_Label.caption(), status.error());
    QCOMPARE(form.CycleMaps_List.items(), QStringList{"q2dm3"});

    // The next write that succeeds takes the failure off the status line.
    rig.drive.mkdir(QStringLiteral("C:\\Quake2\\eraser"));
    // The second add writes the whole rotation held by the form, so the unwritten first q2dm3
    // reaches the file with the new one.
    form.AddToEnd_Com.click();
    QCOMPARE(rig.drive.read(MapsTxt), QByteArray("q2dm3\r\nq2dm3\r\n"));
    QCOMPARE(form.WriteStatus_Label.caption(), QString());
}

void MapCycleTest::gameReadsTheCodesWritten_data() {
    QTest::addColumn<bool>("longNames");
    QTest::newRow("short names") << false;
    QTest::newRow("long names") << true;
}

// Starting from an empty file, every catalogue entry is added in list order, and the expected
// codes are both sections in store order, deathmatch first. With long names entry 40, "Outlands",
// resolves to the capture-the-flag code, so that expected code is replaced. gameTokens reads the
// file without Rotation_Maps, and the list shown must agree with it.
void MapCycleTest::gameReadsTheCodesWritten() {
    QFETCH(bool, longNames);
    MapsRig rig;
    loadRotation(rig, QByteArray(), longNames);
    Main_Form& form = rig.f();
    QCOMPARE(form.CycleMaps_List.count(), 0);
    for (int i = 0; i < form.ExistingMaps_List.count(); ++i) {
        form.ExistingMaps_List.click(i);
        form.AddToEnd_Com.click();
    }
    QStringList codes;
    for (const QString& section : {MapsSection, CTFMapsSection})
        for (const auto& [fullName, code] : rig.store.Read_Section(section))
            codes << code;
    if (longNames)
        codes[40] = QStringLiteral("q2ctf4"); // a full name in both catalogues is the capture-the-flag map
    QCOMPARE(gameTokens(rig.drive.read(MapsTxt)), codes);
    QCOMPARE(form.CycleMaps_List.items(), codes);
}

QTEST_GUILESS_MAIN(MapCycleTest)
#include "tst_map_cycle.moc"
