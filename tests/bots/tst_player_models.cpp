/*
 * Checks how the players folder of a game directory becomes the model list, and how a model's icon
 * files become its skin list. Each test builds files on the fixture's drive and points Dir1 at the
 * game folder. It then calls Search_For_Models to fill Model_Combo, or calls Skin_Names and
 * Model_Dir directly. Picking a model in the combo then refills Skin_Combo from that model's
 * folder. Model_Combo is cleared before each listing because Search_For_Models adds to whatever
 * the combo already holds.
 */
#include "BotsRig.h"
#include "Player_Models.h"

#include <QTest>

// The models of the players folder and the skins that the icon images of a model give.
class PlayerModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modelsAreTheSubfoldersSorted();
    void listingTwiceListsEveryModelTwice();
    void missingPlayersFolderListsNothing();
    void skinOfIconName_data();
    void skinOfIconName();
    void pickingAModelShowsItsFirstSkin();
    void pickingAModelWithoutIconsEmptiesTheSkins();
    void modelAtADriveRoot();
};

void PlayerModelsTest::modelsAreTheSubfoldersSorted() {
    FormFixture fx;
    makeGameFolder(fx.drive);
    const QString players = QStringLiteral("C:\\Quake2\\baseq2\\players\\");
    for (const char* model : {"male", "female", "cyborg"})
        fx.drive.mkdir(players + QLatin1String(model));
    // A plain file beside the model folders must not show up: only subfolders count as models.
    fx.drive.write(players + QStringLiteral("readme.txt"), "hello");
    fx.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
    fx.f().Model_Combo.clear();
    Search_For_Models(fx.f());
    // Created as male, female, cyborg but listed alphabetically.
    QCOMPARE(fx.f().Model_Combo.items(),
             QStringList({QStringLiteral("cyborg"), QStringLiteral("female"), QStringLiteral("male")}));
}

void PlayerModelsTest::listingTwiceListsEveryModelTwice() {
    BotsRig rig;
    rig.pointAt(rig.game);
    rig.f().Model_Combo.clear();
    Search_For_Models(rig.f());
    Search_For_Models(rig.f());
    // The two passes come out as side-by-side pairs rather than the four names twice in turn, so
    // the combo's whole list ends up sorted, not just each pass.
    QCOMPARE(rig.f().Model_Combo.items(),
             QStringList({"brute", "brute", "cyborg", "cyborg", "female", "female", "male", "male"}));
}

void PlayerModelsTest::missingPlayersFolderListsNothing() {
    FormFixture fx;
    makeGameFolder(fx.drive);
    fx.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
    fx.f().Model_Combo.clear();
    Search_For_Models(fx.f());
    // With no players folder the listing adds nothing and does not fail.
    QCOMPARE(fx.f().Model_Combo.count(), 0);
    // A typed model name with no folder behind it leaves Skin_Combo empty, its text included.
    fx.f().Model_Combo.setText(QStringLiteral("male"));
    Model_Combo_Click(fx.f());
    QCOMPARE(fx.f().Skin_Combo.count(), 0);
    QCOMPARE(fx.f().Skin_Combo.text(), QString());
}

void PlayerModelsTest::skinOfIconName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("skins");
    // An icon is the skin name plus "_i.pcx", with a lower-case i and an extension that is all
    // lower or all upper case. The skin keeps its own letter case and is the file name less its
    // last six characters: "grunt_i.pcx" is 11 long and gives the 5 characters "grunt".
    QTest::newRow("icon") << "grunt_i.pcx" << QStringList{"grunt"};
    QTest::newRow("capital skin") << "Grunt_i.pcx" << QStringList{"Grunt"};
    QTest::newRow("capital extension") << "grunt_i.PCX" << QStringList{"grunt"};
    QTest::newRow("capital I is no icon") << "GRUNT_I.PCX" << QStringList{};
    QTest::newRow("mixed extension is no icon") << "grunt_i.Pcx" << QStringList{};
    // The character before "i" is not checked, so "xi.pcx" passes and dropping six characters
    // leaves the empty skin; "i.pcx" is too short to give any.
    QTest::newRow("six characters give the empty skin") << "xi.pcx" << QStringList{""};
    QTest::newRow("bare i.pcx gives nothing") << "i.pcx" << QStringList{};
    QTest::newRow("skin image itself") << "grunt.pcx" << QStringList{};
    QTest::newRow("other image type") << "grunt_i.bmp" << QStringList{};
}

void PlayerModelsTest::skinOfIconName() {
    QFETCH(QString, file);
    QFETCH(QStringList, skins);
    FormFixture fx;
    const QString dir = QStringLiteral("C:\\Quake2\\baseq2\\players\\male");
    // No game folder is made: the single icon file written under the male folder is enough for
    // Skin_Names.
    fx.drive.write(dir + QLatin1Char('\\') + file, "PCX");
    QCOMPARE(Skin_Names(fx.fs, dir), skins);
}

void PlayerModelsTest::pickingAModelShowsItsFirstSkin() {
    FormFixture fx;
    makeGameFolder(fx.drive);
    const QString dir = QStringLiteral("C:\\Quake2\\baseq2\\players\\male\\");
    // Only the two _i.pcx files count; the plain skin images and the model file are ignored.
    for (const char* file : {"viper.pcx", "viper_i.pcx", "grunt.pcx", "grunt_i.pcx", "w_bfg.md2"})
        fx.drive.write(dir + QLatin1String(file), "x");
    Main_Form& form = fx.f();
    form.Dir1.setPath(QStringLiteral("C:\\Quake2"));
    form.Model_Combo.clear();
    Search_For_Models(form);
    // A leftover entry, to show that picking a model clears Skin_Combo before filling it.
    form.Skin_Combo.addItem(QStringLiteral("stale"));
    form.Model_Combo.pick(0);
    // Written viper first but listed grunt first: the skins come sorted, and the first one becomes
    // the text.
    QCOMPARE(form.Skin_Combo.items(), QStringList({"grunt", "viper"}));
    QCOMPARE(form.Skin_Combo.text(), QStringLiteral("grunt"));
}

void PlayerModelsTest::pickingAModelWithoutIconsEmptiesTheSkins() {
    BotsRig rig;
    rig.addModel(QStringLiteral("bare"), {});
    rig.drive.write(rig.game + QStringLiteral("\\baseq2\\players\\bare\\bare.pcx"), "PCX");
    rig.load();
    Main_Form& form = rig.f();
    // male's first skin in this rig is cipher, so the box has text that the next pick must clear.
    form.Model_Combo.pick(int(form.Model_Combo.items().indexOf(QStringLiteral("male"))));
    QCOMPARE(form.Skin_Combo.text(), QStringLiteral("cipher"));
    form.Model_Combo.pick(int(form.Model_Combo.items().indexOf(QStringLiteral("bare"))));
    // A model with only a plain bare.pcx and no icon clears both the list and the text left over
    // from male.
    QCOMPARE(form.Skin_Combo.count(), 0);
    QCOMPARE(form.Skin_Combo.text(), QString());
}

void PlayerModelsTest::modelAtADriveRoot() {
    FormFixture fx;
    fx.drive.write(QStringLiteral("C:\\baseq2\\players\\male\\grunt_i.pcx"), "PCX");
    // A root path already ends in a backslash, and Model_Dir must not double it.
    fx.f().Dir1.setPath(QStringLiteral("C:\\"));
    QCOMPARE(Model_Dir(fx.f(), QStringLiteral("male")), QStringLiteral("C:\\baseq2\\players\\male"));
    fx.f().Model_Combo.clear();
    Search_For_Models(fx.f());
    fx.f().Model_Combo.pick(0);
    QCOMPARE(fx.f().Skin_Combo.text(), QStringLiteral("grunt"));
}

QTEST_GUILESS_MAIN(PlayerModelsTest)
#include "tst_player_models.moc"
