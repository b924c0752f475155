/*
 * Checks the catalogue behind the "Available Maps" list using a MapsRig, whose store the tests
 * read and write directly and whose dialogs answer from a queued list. Each test builds a fresh
 * rig and may pick a view with the deathmatch or capture-the-flag option. It then calls
 * CurrentMaps_Refresh, which rebuilds CurMaps_List from the store, and compares list lines or
 * stored keys. Seeding through Add_Preset_Maps and the reset button are checked for what they
 * overwrite, keep and drop, and the reset also for the one confirmation it asks.
 */
#include "Map_Catalogue.h"
#include "MapsRig.h"

#include <QTest>

// The catalogue as the "Available Maps" tab lists it: the presets, their order, and the reset.
class MapCatalogueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshCatalogueListsPresetsInOrder_data();
    void freshCatalogueListsPresetsInOrder();
    void warehouseAndWarehouseBlankAreTwoEntries();
    void presetsMarkSeedingDoneAndKeepOtherEntries();
    void emptySectionListsNothing();
    void resetAnsweredNoChangesNothing();
    void resetRestoresPresetsAndDropsAdditions();
};

// Each row names a view, a row of the refreshed list and the exact line expected there: the map
// code and the full name joined by five blanks, matched character for character.
void MapCatalogueTest::freshCatalogueListsPresetsInOrder_data() {
    QTest::addColumn<bool>("ctf");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("line");
    QTest::newRow("first deathmatch") << false << 0 << "q2dm1     The Edge";
    QTest::newRow("apostrophe") << false << 1 << "q2dm2     Tokay's Towers";
    QTest::newRow("row 14") << false << 13 << "ware1     Supply Station";
    QTest::newRow("misspelt as shipped") << false << 21 << "mintro     Mine Enterance";
    QTest::newRow("misspelt lab") << false << 38 << "lab     Reserach Lab";
    QTest::newRow("outlands deathmatch") << false << 40 << "strike     Outlands";
    QTest::newRow("last deathmatch") << false << 46 << "boss2     Final Showdown";
    QTest::newRow("first ctf") << true << 0 << "q2ctf1     McKinley Revival";
    QTest::newRow("outlands ctf") << true << 3 << "q2ctf4     Outlands";
    QTest::newRow("last ctf") << true << 4 << "q2ctf5     Capture Showdown";
}

// The option click picks which section the refresh reads, so it comes before CurrentMaps_Refresh;
// a fresh rig holds 47 deathmatch and 5 capture-the-flag entries.
void MapCatalogueTest::freshCatalogueListsPresetsInOrder() {
    QFETCH(bool, ctf);
    QFETCH(int, row);
    QFETCH(QString, line);
    MapsRig rig;
    Main_Form& form = rig.f();
    (ctf ? form.ViewCTF_Option : form.ViewDMTP_Option).click();
    CurrentMaps_Refresh(form);
    QCOMPARE(form.CurMaps_List.count(), ctf ? 5 : 47);
    QCOMPARE(form.CurMaps_List.item(row), line);
    // A refresh leaves no line selected.
    QCOMPARE(form.CurMaps_List.listIndex(), -1);
}

// The two warehouse full names differ only by a trailing blank, which the store keeps as a
// separate key, so each lists on its own row with its own code.
void MapCatalogueTest::warehouseAndWarehouseBlankAreTwoEntries() {
    MapsRig rig;
    CurrentMaps_Refresh(rig.f());
    const QStringList lines = rig.f().CurMaps_List.items();
    QCOMPARE(lines.value(7), QStringLiteral("q2dm8     Warehouse"));
    QCOMPARE(lines.value(14), QStringLiteral("ware2     Warehouse "));
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("Warehouse")), QStringLiteral("q2dm8"));
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("Warehouse ")), QStringLiteral("ware2"));
}

// Seeding overwrites a preset name already stored with the preset's code and keeps a name it does
// not know: 47 presets plus "My Map" give the 48 keys counted below.
void MapCatalogueTest::presetsMarkSeedingDoneAndKeepOtherEntries() {
    FormFixture fx;
    fx.store.Save_Setting(MapsSection, QStringLiteral("The Edge"), QStringLiteral("mine"));
    fx.store.Save_Setting(MapsSection, QStringLiteral("My Map"), QStringLiteral("mymap"));
    QVERIFY(Add_Preset_Maps(fx.f()).ok());
    QCOMPARE(fx.store.Read_Setting(QStringLiteral("Startup"), QStringLiteral("PresetAdded")),
             QStringLiteral("1"));
    QCOMPARE(fx.store.Read_Setting(MapsSection, QStringLiteral("The Edge")), QStringLiteral("q2dm1"));
    QCOMPARE(fx.store.Read_Setting(MapsSection, QStringLiteral("My Map")), QStringLiteral("mymap"));
    QCOMPARE(fx.store.Read_Section(MapsSection).size(), 48);
    QCOMPARE(fx.store.Read_Section(CTFMapsSection).size(), 5);
}

// The line added by hand must be gone, so the refresh clears the list before filling it from the
// empty section.
void MapCatalogueTest::emptySectionListsNothing() {
    FormFixture fx;
    fx.f().CurMaps_List.addItem(QStringLiteral("stale"));
    CurrentMaps_Refresh(fx.f());
    QCOMPARE(fx.f().CurMaps_List.count(), 0);
}

// Deleting "The Pits" first gives the reset something to restore, so an answer of No can be seen
// changing neither the list nor the store.
void MapCatalogueTest::resetAnsweredNoChangesNothing() {
    MapsRig rig;
    Main_Form& form = rig.f();
    rig.store.Delete_Key(MapsSection, QStringLiteral("The Pits"));
    CurrentMaps_Refresh(form);
    const QStringList before = form.CurMaps_List.items();
    rig.dialogs.answers = {false};
    form.ResetMaps_Com.click();
    QCOMPARE(form.CurMaps_List.items(), before);
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("The Pits")), QString());
}

// One preset removed and one entry added to each section let the checks see that a reset restores
// the one and drops the others.
void MapCatalogueTest::resetRestoresPresetsAndDropsAdditions() {
    MapsRig rig;
    Main_Form& form = rig.f();
    rig.store.Delete_Key(MapsSection, QStringLiteral("The Pits"));
    rig.store.Save_Setting(MapsSection, QStringLiteral("My Map"), QStringLiteral("mymap"));
    rig.store.Save_Setting(CTFMapsSection, QStringLiteral("My Flag"), QStringLiteral("myctf"));
    rig.dialogs.answers = {true};
    form.ResetMaps_Com.click();

    const auto questions = rig.dialogs.questions();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text,
             QStringLiteral("Are you absolutely sure that you want to reset all map data to their "
                            "default values? This will affect Deathmatch/Teamplay and CTF maps."));
    QCOMPARE(questions[0].title, QStringLiteral("Reset all map data to defaults?"));
    QCOMPARE(questions[0].icon, MessageIcon::Warning);
    QCOMPARE(questions[0].preferred, DefaultAnswer::No);

    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("The Pits")), QStringLiteral("q2dm5"));
    QCOMPARE(rig.store.Read_Setting(MapsSection, QStringLiteral("My Map")), QString());
    QCOMPARE(rig.store.Read_Setting(CTFMapsSection, QStringLiteral("My Flag")), QString());
    // The list is refreshed from the restored store: 47 lines, with "The Pits" back at row 4.
    QCOMPARE(form.CurMaps_List.count(), 47);
    QCOMPARE(form.CurMaps_List.item(4), QStringLiteral("q2dm5     The Pits"));
}

// QTEST_GUILESS_MAIN runs each private slot under a QCoreApplication; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(MapCatalogueTest)
#include "tst_map_catalogue.moc"
