/*
 * Tests the functions that carry maps found in a game folder into the launcher. Add_Found_Maps
 * adds them to the deathmatch and CTF catalogue sections of the settings store. Play_Found_Map
 * selects one in the map list and puts it on the command line, and Add_Found_Map_To_Rotation
 * appends one to eraser's maps.txt. Each test opens the game in a MapsRig, then checks the store,
 * the form or the rig's drive. Found_Map values are built by hand, so no map file is read.
 */
#include "Map_Cycle.h"
#include "Map_Gallery.h"
#include "Map_Lists.h"
#include "MapsRig.h"

#include <QTest>

namespace {

// Gives two default spawn points; ctf adds one red and one blue flag, and such maps land in the
// CTF catalogue in these tests.
Found_Map found(const QString& code, const QString& longName, bool ctf = false) {
    Found_Map map;
    map.code = code;
    map.facts.longName = longName;
    map.facts.spawnPoints = {{}, {}};
    if (ctf) {
        map.facts.redFlags = {{}};
        map.facts.blueFlags = {{}};
    }
    return map;
}

// The maps.txt path on the rig's drive that the rotation test writes to.
const QString MapsTxt = QStringLiteral("C:\\Quake2\\eraser\\maps.txt");

} // namespace

// What the gallery and "Add the maps of this game folder" do to the catalogues, the map to play and maps.txt.
class TestMapGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addsTheFoldersMapsTheCataloguesLack() {
        MapsRig rig;
        rig.openGame();
        rig.store.Save_Setting(MapsSection, QStringLiteral("My name for the edge"), QStringLiteral("mine1"));
        const Added_Maps added = Add_Found_Maps(
            rig.f(), {found("q2dm1", "The Edge"), found("MINE1", "Mine, named by its author"),
                      found("frag2", "Frag\nPalace"), found("flags3", "Flag Fort", true),
                      found("twin", "The Edge"), found("noname", ""), found("bad code", "Spaced")});
        // frag2, flags3, twin and noname are new, giving 4. q2dm1 and MINE1 are already
        // catalogued, giving 2, so MINE1 matches the stored mine1 whatever the case. "bad code" is
        // refused because of its space.
        QCOMPARE(added.added, 4);
        QCOMPARE(added.known, 2);
        QCOMPARE(added.refused, QStringList{"bad code"});
        QVERIFY(added.status.ok());
        const SettingPairs maps = rig.store.Read_Section(MapsSection);
        // The player's own name stays; new maps come last, under their long names on one line.
        QVERIFY(maps.contains(qMakePair(QStringLiteral("My name for the edge"), QStringLiteral("mine1"))));
        // The line break in a long name becomes a space. A long name already in use gets the code
        // added in parentheses, and an empty long name falls back to the code.
        QCOMPARE(maps.mid(maps.size() - 3),
                 (SettingPairs{{"Frag Palace", "frag2"}, {"The Edge (twin)", "twin"}, {"noname", "noname"}}));
        // The flag map goes to the CTF section, so it is not among the deathmatch section's last
        // three.
        QCOMPARE(rig.store.Read_Section(CTFMapsSection).last(),
                 qMakePair(QStringLiteral("Flag Fort"), QStringLiteral("flags3")));
        // Added again, nothing changes.
        QCOMPARE(Add_Found_Maps(rig.f(), {found("frag2", "Frag\nPalace")}).added, 0);
        QCOMPARE(rig.store.Read_Section(MapsSection), maps);
    }

    void playingAMapSelectsItInTheMapList_data() {
        QTest::addColumn<bool>("longNames");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("catalogued, short names") << false << "q2dm3"
                                                 << "q2dm3";
        QTest::newRow("catalogued, long names") << true << "q2dm3"
                                                << "The Frag Pipe";
        QTest::newRow("new to the catalogue") << true << "frag2"
                                              << "Frag Palace";
    }
    void playingAMapSelectsItInTheMapList() {
        QFETCH(bool, longNames);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        MapsRig rig;
        rig.openGame();
        Main_Form& form = rig.f();
        (longNames ? form.LMap_Option : form.SMap_Option).setValue(true);
        Populate_Map_List(form);
        // Every row passes the long name "Frag\nPalace": a catalogued code keeps its catalogue
        // name, and only a new code is added under the name passed.
        QVERIFY(Play_Found_Map(form, found(code, "Frag\nPalace")).ok());
        QCOMPARE(form.Map_List.item(form.Map_List.listIndex()), shown);
        QCOMPARE(Map_To_Play(form), code);
        QVERIFY(rig.commandLine().contains(code));
    }

    void aCtfMapIsPlayedFromTheCtfCatalogue() {
        MapsRig rig;
        rig.openGame();
        Main_Form& form = rig.f();
        // With CTF chosen, the map list is filled from the CTF catalogue.
        form.CTF_Option.setValue(true);
        form.SMap_Option.setValue(true);
        Populate_Map_List(form);
        QVERIFY(Play_Found_Map(form, found("flags3", "Flag Fort", true)).ok());
        QCOMPARE(Map_To_Play(form), QStringLiteral("flags3"));
        QCOMPARE(rig.store.Read_Section(CTFMapsSection).last().second, QStringLiteral("flags3"));
    }

    void addingToTheRotationWritesMapsTxt() {
        MapsRig rig;
        rig.openGame();
        // Written with CRLF line ends; the appended entries follow the same ending.
        rig.drive.write(MapsTxt, "base1\r\n");
        Main_Form& form = rig.f();
        Populate_Map_List(form);
        Populate_CycleMaps_List(form);
        // Each map added to the rotation also enters its catalogue, deathmatch or CTF by its
        // flags.
        QVERIFY(Add_Found_Map_To_Rotation(form, found("q2ctf1", "McKinley Revival", true)).ok());
        QVERIFY(Add_Found_Map_To_Rotation(form, found("frag2", "Frag\nPalace")).ok());
        QCOMPARE(rig.drive.read(MapsTxt), QByteArray("base1\r\nq2ctf1\r\nfrag2\r\n"));
        QCOMPARE(rig.store.Read_Section(MapsSection).last().second, QStringLiteral("frag2"));
    }

    void aCodeTheAddOnWouldMisreadIsRefused() {
        MapsRig rig;
        rig.openGame();
        Populate_Map_List(rig.f());
        // Refused before anything changes: the map to play stays at q2dm1, the entry the fill
        // selected.
        const Status played = Play_Found_Map(rig.f(), found("my map", "Spaced"));
        QVERIFY(!played.ok());
        QCOMPARE(
            played.error(),
            QStringLiteral("The map code \"my map\" holds a character the add-on misreads in maps.txt."));
        QCOMPARE(Map_To_Play(rig.f()), QStringLiteral("q2dm1"));
    }
};

QTEST_GUILESS_MAIN(TestMapGallery)
#include "tst_map_gallery.moc"
