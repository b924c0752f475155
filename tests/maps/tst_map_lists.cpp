/*
 * Tests how Populate_Map_List fills Map_List and ExistingMaps_List from the catalogue sections
 * under each combination of game type, map name form and cycle name form. Each test opens a
 * MapsRig, sets options or clicks controls on Main_Form, then checks counts, items, the selection
 * and the recomposed command line. The rig's catalogues hold 47 deathmatch and 5 CTF maps, and
 * ExistingMaps_List shows both, 47 + 5 = 52 entries.
 */
#include "Map_Lists.h"
#include "MapsRig.h"
#include "SettingsStore.h"

#include <QTest>

// Map_List and ExistingMaps_List: which catalogue, which name form, the first entry selected, and the
// command line recomposed with that map.
class MapListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fill_data();
    void fill();
    void cycleNameFormSelectsTheFirstMapAgain();
    void editorAdditionsShowAfterTheNextFill();
    void emptyCatalogueSelectsNothing();
};

void MapListsTest::fill_data() {
    QTest::addColumn<bool>("ctf");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<bool>("cycleLong");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("mapPiece");
    // Entry 40 falls in the deathmatch part (long name Outlands, code strike); entry 50 falls in
    // the CTF part (long name Outlands, code q2ctf4).
    QTest::addColumn<QString>("outlandsDM");  // ExistingMaps_List entry 40
    QTest::addColumn<QString>("outlandsCTF"); // ExistingMaps_List entry 50

    // ExistingMaps_List follows cycleLong, not longNames; the rows cross the two so that a mix-up
    // shows.
    QTest::newRow("deathmatch, long") << false << true << true << 47 << "The Edge"
                                      << "q2dm1"
                                      << "Outlands"
                                      << "Outlands";
    QTest::newRow("deathmatch, short") << false << false << false << 47 << "q2dm1"
                                       << "q2dm1"
                                       << "strike"
                                       << "q2ctf4";
    QTest::newRow("capture the flag, long") << true << true << false << 5 << "McKinley Revival"
                                            << "q2ctf1"
                                            << "strike"
                                            << "q2ctf4";
    QTest::newRow("capture the flag, short") << true << false << true << 5 << "q2ctf1"
                                             << "q2ctf1"
                                             << "Outlands"
                                             << "Outlands";
}

void MapListsTest::fill() {
    QFETCH(bool, ctf);
    QFETCH(bool, longNames);
    QFETCH(bool, cycleLong);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, mapPiece);
    QFETCH(QString, outlandsDM);
    QFETCH(QString, outlandsCTF);
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    (ctf ? form.CTF_Option : form.DM_Option).setValue(true);
    (longNames ? form.LMap_Option : form.SMap_Option).setValue(true);
    (cycleLong ? form.CycleLongNames_Option : form.CycleShortNames_Option).setValue(true);

    // The options' own handling filled the lists already; a fill from start-up gives the same.
    Populate_Map_List(form);
    QCOMPARE(form.Map_List.count(), count);
    QCOMPARE(form.Map_List.listIndex(), 0);
    QCOMPARE(form.Map_List.item(0), first);
    QCOMPARE(form.ExistingMaps_List.count(), 52);
    QCOMPARE(form.ExistingMaps_List.listIndex(), 0);
    QCOMPARE(form.ExistingMaps_List.item(40), outlandsDM);
    QCOMPARE(form.ExistingMaps_List.item(50), outlandsCTF);
    // The stored long name keeps its trailing space, and the list shows it unchanged.
    QCOMPARE(form.ExistingMaps_List.item(14),
             cycleLong ? QStringLiteral("Warehouse ") : QStringLiteral("ware2"));
    // The command line always carries the map code, even when long names are shown; on failure the
    // message prints the whole line.
    QVERIFY2(
        form.CommLine_Text.text().contains(QStringLiteral(" +map ") + mapPiece + QStringLiteral(" +set ")),
        qPrintable(form.CommLine_Text.text()));
}

void MapListsTest::cycleNameFormSelectsTheFirstMapAgain() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    form.DM_Option.setValue(true);
    form.CycleLongNames_Option.setValue(true);
    Populate_Map_List(form);
    // Clicking index 4 selects the fifth deathmatch map and puts q2dm5 on the command line.
    form.Map_List.click(4);
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +map q2dm5 ")));

    // Switching the cycle name form refills the lists and resets the selection to the first map,
    // and the command line follows.
    form.CycleShortNames_Option.click();
    QCOMPARE(form.Map_List.listIndex(), 0);
    QCOMPARE(form.ExistingMaps_List.item(0), QStringLiteral("q2dm1"));
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +map q2dm1 ")));

    // Switching to short names refills Map_List with codes; the count stays at 47.
    form.SMap_Option.click();
    QCOMPARE(form.Map_List.item(0), QStringLiteral("q2dm1"));
    QCOMPARE(form.Map_List.count(), 47);
}

void MapListsTest::editorAdditionsShowAfterTheNextFill() {
    MapsRig rig;
    Main_Form& form = rig.f();
    Populate_Map_List(form);
    form.FullName_Text.type(QStringLiteral("My Map"));
    form.MapCode_Text.type(QStringLiteral("mymap"));
    // The map is added to the catalogue at once, but Map_List shows it only after the next fill,
    // which the SMap_Option click causes.
    form.AddMap_Com.click();
    QCOMPARE(form.Map_List.count(), 47);
    form.SMap_Option.click();
    QCOMPARE(form.Map_List.count(), 48);
    QCOMPARE(form.Map_List.items().last(), QStringLiteral("mymap"));
}

void MapListsTest::emptyCatalogueSelectsNothing() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    rig.store.Delete_Section(MapsSection);
    rig.store.Delete_Section(CTFMapsSection);
    Populate_Map_List(form);
    QCOMPARE(form.Map_List.count(), 0);
    // -1 means no selection; the command line keeps an empty map field, hence two spaces after
    // +map.
    QCOMPARE(form.Map_List.listIndex(), -1);
    QCOMPARE(form.ExistingMaps_List.listIndex(), -1);
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +map  +set bot_show_connect_info ")));
}

QTEST_GUILESS_MAIN(MapListsTest)
#include "tst_map_lists.moc"
