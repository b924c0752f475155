/*
 * Drives the "Available Maps" editor as a user would: clicks in CurMaps_List, typing in the
 * full-name and map-code boxes, Enter keys and the Add, Edit, Cancel and Delete buttons. Most edit
 * cases are Script lambdas run by one test. That test then checks named entries through `stored`,
 * the sizes of both store sections, and that the list in view matches the section shown. The other
 * tests check button enabling, focus after a save, Edit_Mode and the frame caption, delete
 * confirmations, an entry removed from the store behind the list, and the message for a refused
 * code.
 */
#include "Map_Catalogue.h"
#include "MapsRig.h"
#include "SettingsStore.h"

#include <QTest>
#include <functional>

// The "Available Maps" editor as the user drives it: clicks in the list, the two boxes, Enter and the
// buttons.
class MapEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edits_data();
    void edits();
    void refusedCodeSaysWhichCharacter();
    void saveButtonsFollowTheBoxes();
    void saveInAddingModeEmptiesBoxesAndFocusesMapCode();
    void enterDuringAnEditKeepsTheFocus();
    void modeAndCaptionFollowEditAndCancel();
    void editAndDeleteWithNothingSelectedDoNothing();
    void deleteAsksAndRemovesTheSelectedEntry_data();
    void deleteAsksAndRemovesTheSelectedEntry();
    void editAndDeleteTakeTheEntryShownAfterAnotherWriter();
};

using Script = std::function<void(MapsRig&)>;
// Q_DECLARE_METATYPE lets a std::function travel in a QTest data column and come back through
// QFETCH.
Q_DECLARE_METATYPE(Script)

namespace {

// Clicks the line of `fullName` in the list in view, as the user does.
void pick(MapsRig& rig, const QString& fullName) {
    // Each line is the code, five blanks and the full name, so the text after the first five-blank
    // run is the name: "q2dm5     The Pits" gives "The Pits". The line is clicked rather than its
    // index set, so the form reacts as it does to a user.
    ListBox& list = rig.f().CurMaps_List;
    for (int i = 0; i < list.count(); ++i) {
        const QString line = list.item(i);
        if (line.mid(line.indexOf(QStringLiteral("     ")) + 5) == fullName) {
            list.click(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no line for ") + fullName));
}

void startEdit(MapsRig& rig, const QString& fullName) {
    pick(rig, fullName);
    rig.f().Edit_Com.click();
}

// 13 is the carriage-return key code, which the boxes take as Enter.
void enterIn(TextBox& box) {
    box.keyPress(13);
}

// "Section/Full name=code" for an entry that must be stored; "Section/Full name" for one that must not.
QString stored(MapsRig& rig, const QString& where) {
    // The section is the text before the first "/", and the key runs from there to the first "=",
    // so "Maps/Pathed=m_p/A-2\x" keeps the slash inside its code. A stored key comes back with "="
    // and its value and a missing one without them, so an expected "Maps/New Map" passes only
    // while that key is absent.
    const QString section = where.section(QLatin1Char('/'), 0, 0);
    const QString key = where.section(QLatin1Char('/'), 1).section(QLatin1Char('='), 0, 0);
    for (const auto& [k, v] : rig.store.Read_Section(section))
        if (k == key)
            return section + QLatin1Char('/') + k + QLatin1Char('=') + v;
    return section + QLatin1Char('/') + key;
}

} // namespace

// Each row is a script, the entries it must leave as `stored` renders them, and the sizes of both
// sections afterwards, which start at 47 and 5.
void MapEditorTest::edits_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("expected"); // each as `stored` gives it
    QTest::addColumn<int>("mapsCount");
    QTest::addColumn<int>("ctfCount");

    // Enter in either box saves nothing while the other box is empty.
    QTest::newRow("enter with the full name empty") << Script([](MapsRig& r) {
        r.f().MapCode_Text.type(QStringLiteral("new1"));
        enterIn(r.f().MapCode_Text);
        enterIn(r.f().FullName_Text);
    }) << QStringList{} << 47 << 5;
    QTest::newRow("enter with the map code empty") << Script([](MapsRig& r) {
        r.f().FullName_Text.type(QStringLiteral("New Map"));
        enterIn(r.f().FullName_Text);
        enterIn(r.f().MapCode_Text);
    }) << QStringList{QStringLiteral("Maps/New Map")}
                                                   << 47 << 5;
    // The rotation reader would take "q2dm3.bsp" for two maps: such a code is not stored.
    QTest::newRow("a code with a dot is refused") << Script([](MapsRig& r) {
        r.f().FullName_Text.type(QStringLiteral("Dotted"));
        r.f().MapCode_Text.type(QStringLiteral("q2dm3.bsp"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/Dotted")}
                                                  << 47 << 5;
    // A refused edit keeps the old code.
    QTest::newRow("an edit to a code with a blank is refused") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().MapCode_Text.type(QStringLiteral("q2 dm5"));
        enterIn(r.f().MapCode_Text);
    }) << QStringList{QStringLiteral("Maps/The Pits=q2dm5")} << 47
                                                               << 5;
    QTest::newRow("a code of every character the reader takes") << Script([](MapsRig& r) {
        r.f().FullName_Text.type(QStringLiteral("Pathed"));
        r.f().MapCode_Text.type(QStringLiteral("m_p/A-2\\x"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/Pathed=m_p/A-2\\x")} << 48
                                                                << 5;
    // Adding under a full name already stored replaces its code without a new key, so the count
    // stays 47; a leading blank makes a different key, giving 48 with the original untouched.
    QTest::newRow("adding a stored name replaces its code") << Script([](MapsRig& r) {
        r.f().FullName_Text.type(QStringLiteral("The Edge"));
        r.f().MapCode_Text.type(QStringLiteral("edge2"));
        enterIn(r.f().MapCode_Text);
    }) << QStringList{QStringLiteral("Maps/The Edge=edge2")} << 47
                                                            << 5;
    QTest::newRow("adding keeps blanks as typed") << Script([](MapsRig& r) {
        r.f().FullName_Text.type(QStringLiteral(" The Edge"));
        r.f().MapCode_Text.type(QStringLiteral("edge2"));
        enterIn(r.f().FullName_Text);
    }) << QStringList{QStringLiteral("Maps/ The Edge=edge2"), QStringLiteral("Maps/The Edge=q2dm1")}
                                                  << 48 << 5;
    // Renaming writes the old code under the new key and removes the old key, so the count does
    // not change.
    QTest::newRow("change only the code") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().setFocus(r.f().MapCode_Text);
        r.f().MapCode_Text.type(QStringLiteral("pits2"));
        enterIn(r.f().MapCode_Text);
    }) << QStringList{QStringLiteral("Maps/The Pits=pits2")}
                                          << 47 << 5;
    QTest::newRow("rename through the full-name box") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().setFocus(r.f().FullName_Text);
        r.f().FullName_Text.type(QStringLiteral("Pit Stop"));
        enterIn(r.f().FullName_Text);
    }) << QStringList{QStringLiteral("Maps/Pit Stop=q2dm5"), QStringLiteral("Maps/The Pits")}
                                                      << 47 << 5;
    // Moving the focus out of the full-name box and back before clicking Add still saves the
    // rename.
    QTest::newRow("rename entering the full-name box twice") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().setFocus(r.f().FullName_Text);
        r.f().FullName_Text.type(QStringLiteral("Pit Stop"));
        r.f().setFocus(r.f().MapCode_Text);
        r.f().setFocus(r.f().FullName_Text);
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/Pit Stop=q2dm5"), QStringLiteral("Maps/The Pits")}
                                                             << 47 << 5;
    // Cancel ends the edit, so the next save adds a new entry and The Pits keeps its code.
    QTest::newRow("cancel during an edit, then add") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().setFocus(r.f().FullName_Text);
        r.f().Cancel_Com.click();
        r.f().setFocus(r.f().FullName_Text);
        r.f().FullName_Text.type(QStringLiteral("New Map"));
        r.f().MapCode_Text.type(QStringLiteral("new1"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/New Map=new1"), QStringLiteral("Maps/The Pits=q2dm5")}
                                                     << 48 << 5;
    // During an edit a click on another line loads that entry into the boxes and drops what was
    // typed for the first; the save then goes to the newly picked entry.
    QTest::newRow("another click while editing drops the unsaved change") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("The Pits"));
        r.f().MapCode_Text.type(QStringLiteral("zzz"));
        pick(r, QStringLiteral("Lava Tomb"));
        QCOMPARE(r.f().FullName_Text.text(), QStringLiteral("Lava Tomb"));
        r.f().MapCode_Text.type(QStringLiteral("lava2"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/Lava Tomb=lava2"), QStringLiteral("Maps/The Pits=q2dm5")}
                                                                          << 47 << 5;
    // An edit stays bound to the section of the entry picked: after switching the view to
    // capture-the-flag the save still changes the deathmatch Outlands, and a rename creates
    // Outback only there.
    QTest::newRow("an edit stays in its catalogue") << Script([](MapsRig& r) {
        startEdit(r, QStringLiteral("Outlands"));
        r.f().ViewCTF_Option.click();
        r.f().MapCode_Text.type(QStringLiteral("strike2"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("Maps/Outlands=strike2"), QStringLiteral("CTFMaps/Outlands=q2ctf4")}
                                                    << 47 << 5;
    QTest::newRow("a rename stays in its catalogue")
        << Script([](MapsRig& r) {
               startEdit(r, QStringLiteral("Outlands"));
               r.f().setFocus(r.f().FullName_Text);
               r.f().FullName_Text.type(QStringLiteral("Outback"));
               r.f().ViewCTF_Option.click();
               enterIn(r.f().FullName_Text);
           })
        << QStringList{QStringLiteral("Maps/Outback=strike"), QStringLiteral("Maps/Outlands"),
                       QStringLiteral("CTFMaps/Outlands=q2ctf4"), QStringLiteral("CTFMaps/Outback")}
        << 47 << 5;
    // With no edit under way, a save goes into the section of the view shown.
    QTest::newRow("adding goes to the view in front") << Script([](MapsRig& r) {
        r.f().ViewCTF_Option.click();
        r.f().FullName_Text.type(QStringLiteral("My Flag"));
        r.f().MapCode_Text.type(QStringLiteral("myctf"));
        r.f().AddMap_Com.click();
    }) << QStringList{QStringLiteral("CTFMaps/My Flag=myctf"), QStringLiteral("Maps/My Flag")}
                                                      << 47 << 6;
}

// The refresh fills the list so scripts can pick lines, and the final count uses whichever view
// option the script left set.
void MapEditorTest::edits() {
    QFETCH(Script, script);
    QFETCH(QStringList, expected);
    QFETCH(int, mapsCount);
    QFETCH(int, ctfCount);
    MapsRig rig;
    CurrentMaps_Refresh(rig.f());
    script(rig);
    for (const QString& e : expected)
        QCOMPARE(stored(rig, e), e);
    QCOMPARE(rig.store.Read_Section(MapsSection).size(), mapsCount);
    QCOMPARE(rig.store.Read_Section(CTFMapsSection).size(), ctfCount);
    // The list in view shows the catalogue as stored.
    QCOMPARE(rig.f().CurMaps_List.count(), rig.f().ViewDMTP_Option.value() ? mapsCount : ctfCount);
}

// Add is enabled only while both boxes hold text; changes to the full-name box leave Cancel as it
// was, and the second change of the map-code box turns Cancel off again.
void MapEditorTest::saveButtonsFollowTheBoxes() {
    MapsRig rig;
    Main_Form& form = rig.f();
    form.FullName_Text.type(QStringLiteral("New Map"));
    QVERIFY(!form.AddMap_Com.enabled());
    form.MapCode_Text.type(QStringLiteral("new1"));
    QVERIFY(form.AddMap_Com.enabled());
    QVERIFY(form.Cancel_Com.enabled());
    // Only the map-code box moves "Cancel".
    form.FullName_Text.type(QString());
    QVERIFY(!form.AddMap_Com.enabled());
    QVERIFY(form.Cancel_Com.enabled());
    form.MapCode_Text.type(QStringLiteral("new"));
    QVERIFY(!form.Cancel_Com.enabled());
    form.FullName_Text.type(QStringLiteral("N"));
    QVERIFY(form.AddMap_Com.enabled());
    QVERIFY(!form.Cancel_Com.enabled());
}

// A save in adding mode clears both boxes, disables both buttons and puts the focus in the
// map-code box; the new line is appended at the end of the list.
void MapEditorTest::saveInAddingModeEmptiesBoxesAndFocusesMapCode() {
    MapsRig rig;
    Main_Form& form = rig.f();
    CurrentMaps_Refresh(form);
    form.setFocus(form.FullName_Text);
    form.FullName_Text.type(QStringLiteral("New Map"));
    form.MapCode_Text.type(QStringLiteral("new1"));
    form.AddMap_Com.click();
    QCOMPARE(form.focused, &form.MapCode_Text);
    QCOMPARE(form.FullName_Text.text(), QString());
    QCOMPARE(form.MapCode_Text.text(), QString());
    QVERIFY(!form.AddMap_Com.enabled());
    QVERIFY(!form.Cancel_Com.enabled());
    QCOMPARE(form.CurMaps_List.items().last(), QStringLiteral("new1     New Map"));

    // Enter in the full-name box sends the focus to the map-code box too.
    form.setFocus(form.FullName_Text);
    form.FullName_Text.type(QStringLiteral("Other Map"));
    form.MapCode_Text.type(QStringLiteral("other"));
    form.setFocus(form.FullName_Text);
    enterIn(form.FullName_Text);
    QCOMPARE(form.focused, &form.MapCode_Text);
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("Other Map")), QStringLiteral("other"));
}

// During an edit, Enter saves, empties the boxes and returns Edit_Mode to 0, but leaves the focus
// in the box where it was pressed.
void MapEditorTest::enterDuringAnEditKeepsTheFocus() {
    MapsRig rig;
    Main_Form& form = rig.f();
    CurrentMaps_Refresh(form);
    startEdit(rig, QStringLiteral("The Pits"));
    form.setFocus(form.FullName_Text);
    form.FullName_Text.type(QStringLiteral("Pit Stop"));
    enterIn(form.FullName_Text);
    QCOMPARE(form.focused, &form.FullName_Text);
    QCOMPARE(form.FullName_Text.text(), QString());
    QCOMPARE(form.Edit_Mode, 0);
}

// Edit_Mode is 1 during an edit and 0 otherwise; Edit fills both boxes from the selected entry and
// changes the frame caption, and Cancel restores caption and empty boxes.
void MapEditorTest::modeAndCaptionFollowEditAndCancel() {
    MapsRig rig;
    Main_Form& form = rig.f();
    CurrentMaps_Refresh(form);
    QVERIFY(!form.Edit_Com.enabled());
    pick(rig, QStringLiteral("Lava Tomb"));
    QVERIFY(form.Edit_Com.enabled());
    QVERIFY(form.Delete_Com.enabled());
    QCOMPARE(form.Edit_Mode, 0); // a click alone does not start an edit
    QCOMPARE(form.FullName_Text.text(), QString());

    form.Edit_Com.click();
    QCOMPARE(form.Edit_Mode, 1);
    QCOMPARE(form.AddMap_Frame.caption(), QStringLiteral("Edit Selected Map"));
    QCOMPARE(form.FullName_Text.text(), QStringLiteral("Lava Tomb"));
    QCOMPARE(form.MapCode_Text.text(), QStringLiteral("q2dm6"));
    QVERIFY(form.AddMap_Com.enabled());
    QVERIFY(form.Cancel_Com.enabled());

    form.Cancel_Com.click();
    QCOMPARE(form.Edit_Mode, 0);
    QCOMPARE(form.AddMap_Frame.caption(), QStringLiteral("Add New Map"));
    QCOMPARE(form.FullName_Text.text(), QString());
    QCOMPARE(form.MapCode_Text.text(), QString());
    QVERIFY(!form.Cancel_Com.enabled());
}

// The buttons stay enabled after a refresh clears the selection, so their handlers must do nothing
// without a selected line; Delete does not ask even though a Yes is queued.
void MapEditorTest::editAndDeleteWithNothingSelectedDoNothing() {
    MapsRig rig;
    Main_Form& form = rig.f();
    CurrentMaps_Refresh(form);
    pick(rig, QStringLiteral("The Edge"));
    CurrentMaps_Refresh(form); // every refresh leaves nothing selected; the buttons stay enabled
    QCOMPARE(form.CurMaps_List.listIndex(), -1);
    QVERIFY(form.Edit_Com.enabled() && form.Delete_Com.enabled());

    form.Edit_Com.click();
    QCOMPARE(form.Edit_Mode, 0);
    QCOMPARE(form.FullName_Text.text(), QString());

    rig.dialogs.answers = {true};
    form.Delete_Com.click();
    QCOMPARE(rig.dialogs.questions().size(), 0);
    QCOMPARE(rig.store.Read_Section(MapsSection).size(), 47);
}

void MapEditorTest::deleteAsksAndRemovesTheSelectedEntry_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// In the capture-the-flag view Delete asks once, with no icon and No preferred, and on Yes removes
// only that section's Outlands; the deathmatch entry of the same name stays.
void MapEditorTest::deleteAsksAndRemovesTheSelectedEntry() {
    QFETCH(bool, yes);
    MapsRig rig;
    Main_Form& form = rig.f();
    form.ViewCTF_Option.click();
    pick(rig, QStringLiteral("Outlands"));
    rig.dialogs.answers = {yes};
    form.Delete_Com.click();

    const auto questions = rig.dialogs.questions();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Are you sure you want to delete this map from the list?"));
    QCOMPARE(questions[0].title, QStringLiteral("Delete Confirmation"));
    QCOMPARE(questions[0].icon, MessageIcon::None);
    QCOMPARE(questions[0].preferred, DefaultAnswer::No);
    QCOMPARE(rig.store.Read_Setting(CTFMapsSection, QStringLiteral("Outlands")),
             yes ? QString() : QStringLiteral("q2ctf4"));
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("Outlands")), QStringLiteral("strike"));
    QCOMPARE(form.CurMaps_List.count(), yes ? 4 : 5);
}

void MapEditorTest::editAndDeleteTakeTheEntryShownAfterAnotherWriter() {
    MapsRig rig;
    Main_Form& form = rig.f();
    CurrentMaps_Refresh(form);
    // Another copy of the program, or a script through the store commands, deletes an entry listed before
    // the one the user picks: the positions in the store no longer match the list shown.
    rig.store.Delete_Key(MapsSection, QStringLiteral("The Edge"));
    pick(rig, QStringLiteral("The Pits"));

    form.Edit_Com.click();
    QCOMPARE(form.FullName_Text.text(), QStringLiteral("The Pits"));
    QCOMPARE(form.MapCode_Text.text(), QStringLiteral("q2dm5"));
    form.Cancel_Com.click();

    rig.dialogs.answers = {true};
    form.Delete_Com.click();
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("The Pits")), QString());
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("Lava Tomb")), QStringLiteral("q2dm6"));
    QCOMPARE(form.CurMaps_List.count(), 45);
}

// The message, titled "Map Code", names the first refused character, and the typed code stays in
// its box.
void MapEditorTest::refusedCodeSaysWhichCharacter() {
    MapsRig rig;
    CurrentMaps_Refresh(rig.f());
    rig.f().FullName_Text.type(QStringLiteral("Dotted"));
    rig.f().MapCode_Text.type(QStringLiteral("q2dm3.bsp"));
    rig.f().AddMap_Com.click();
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Map Code"));
    QCOMPARE(
        messages[0].text,
        QStringLiteral("The map code \"q2dm3.bsp\" holds \".\". A map code may hold only letters, digits and "
                       "\"_ - / \\\": the add-on reads any other character in maps.txt as the end of a map "
                       "name. The map was not saved."));
    // What the user typed stays for mending.
    QCOMPARE(rig.f().MapCode_Text.text(), QStringLiteral("q2dm3.bsp"));
}

QTEST_GUILESS_MAIN(MapEditorTest)
#include "tst_map_editor.moc"
