/*
 * Tests the game style and spawn mode handlers on a MapsRig. Each test opens the default game
 * folder and clicks options the way a user would. It then reads the controls' text and enabled
 * state, the Startup section of the settings store, or launcher.cfg on the rig's drive. Some tests
 * first click the other style or mode, so that the click under test goes from one choice to
 * another. Beeps are counted relative to a snapshot taken just before the click under test.
 */
#include "MapsRig.h"
#include "SettingsStore.h"

#include <QTest>

// The game style and spawn mode choices: the limits kept apart from capture the flag, the frames and enabled
// states, the refilled map lists, and the team size limit, as the command line and launcher.cfg show them.
class GameStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void limitsSurviveCaptureTheFlag();
    void limitsCarryOverToTeamplay();
    void emptyLimitBoxesKeepTheStoredLimits();
    void styleShowsItsFrameAndMaps_data();
    void styleShowsItsFrameAndMaps();
    void teamplayForcesSpecificBots();
    void spawnModeEnablesItsControls_data();
    void spawnModeEnablesItsControls();
    void teamTakesAtMostTenBots_data();
    void teamTakesAtMostTenBots();
    void deathmatchBotsHaveNoLimit();
};

namespace {

// The settings section in which the time and frag limits are stored.
const QString Startup = QStringLiteral("Startup");
// launcher.cfg in the eraser folder of the default game folder that openGame creates.
const QString LauncherCfg = QStringLiteral("C:\\Quake2\\eraser\\launcher.cfg");

// Leaves each box after typing, because leaving is what commits a limit and recomposes the
// outputs.
void typeLimits(Main_Form& form, const QString& time, const QString& frag) {
    form.TimeLimit_Text.type(time);
    form.TimeLimit_Text.leave();
    form.FragLimit_Text.type(frag);
    form.FragLimit_Text.leave();
}

// Returns Bot1 to Botn, so bots(3) gives Bot1 Bot2 Bot3; n of zero or less gives an empty list.
QStringList bots(int n) {
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("Bot%1").arg(i);
    return names;
}

} // namespace

void GameStyleTest::limitsSurviveCaptureTheFlag() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    // Deathmatch is clicked first so that the limits are typed under a style whose boxes are
    // enabled.
    form.DM_Option.click();
    typeLimits(form, QStringLiteral("20"), QStringLiteral("25"));

    // Capture the flag shows 0 in both boxes and disables the boxes and their labels; the 20 and
    // 25 typed before must come back on return to deathmatch.
    form.CTF_Option.click();
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("0"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("0"));
    for (Control* c :
         {static_cast<Control*>(&form.TimeLimit_Text), static_cast<Control*>(&form.FragLimit_Text),
          static_cast<Control*>(&form.TimeLimit_Label), static_cast<Control*>(&form.FragLimit_Label)})
        QVERIFY2(!c->enabled(), qPrintable(c->name()));
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +timelimit 0 +fraglimit 0 ")));

    form.DM_Option.click();
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("20"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("25"));
    QVERIFY(form.TimeLimit_Text.enabled() && form.FragLimit_Text.enabled());
    QVERIFY(form.TimeLimit_Label.enabled() && form.FragLimit_Label.enabled());
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +timelimit 20 +fraglimit 25 ")));
}

void GameStyleTest::limitsCarryOverToTeamplay() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    form.DM_Option.click();
    typeLimits(form, QStringLiteral("20"), QStringLiteral("25"));
    // Teamplay keeps the boxes as they are, and the store holds the typed values under Startup.
    form.TP_Option.click();
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("20"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("25"));
    QCOMPARE(rig.store.Read_Setting(Startup, QStringLiteral("TimeLimit")), QStringLiteral("20"));
    QCOMPARE(rig.store.Read_Setting(Startup, QStringLiteral("FragLimit")), QStringLiteral("25"));
}

void GameStyleTest::emptyLimitBoxesKeepTheStoredLimits() {
    // Start-up restores the style before it fills the limit boxes.
    MapsRig rig;
    rig.store.Save_Setting(Startup, QStringLiteral("TimeLimit"), QStringLiteral("20"));
    rig.store.Save_Setting(Startup, QStringLiteral("FragLimit"), QStringLiteral("25"));
    Main_Form& form = rig.f();
    // setValue is used while the boxes are still empty; switching to capture the flag must not
    // overwrite the stored 20 and 25, and deathmatch must then fill the boxes from them.
    form.CTF_Option.setValue(true);
    QCOMPARE(rig.store.Read_Setting(Startup, QStringLiteral("TimeLimit")), QStringLiteral("20"));
    QCOMPARE(rig.store.Read_Setting(Startup, QStringLiteral("FragLimit")), QStringLiteral("25"));
    form.DM_Option.click();
    QCOMPARE(form.TimeLimit_Text.text(), QStringLiteral("20"));
    QCOMPARE(form.FragLimit_Text.text(), QStringLiteral("25"));
}

void GameStyleTest::styleShowsItsFrameAndMaps_data() {
    QTest::addColumn<int>("style"); // 0 deathmatch, 1 teamplay, 2 capture the flag
    QTest::addColumn<int>("maps");
    QTest::addColumn<QString>("teamplayPiece");
    // The maps column is the Map_List count expected after the switch: 47 for the deathmatch and
    // teamplay styles and 5 for capture the flag.
    QTest::newRow("deathmatch") << 0 << 47 << "+teamplay 0";
    QTest::newRow("teamplay") << 1 << 47 << "+teamplay 1";
    QTest::newRow("capture the flag") << 2 << 5 << "+teamplay 0";
}

void GameStyleTest::styleShowsItsFrameAndMaps() {
    QFETCH(int, style);
    QFETCH(int, maps);
    QFETCH(QString, teamplayPiece);
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    OptionButton* options[] = {&form.DM_Option, &form.TP_Option, &form.CTF_Option};
    Frame* frames[] = {&form.Deathmatch_Frame, &form.Teamplay_Frame, &form.CTF_Frame};
    // From another style, with a map other than the first picked and the other view of the catalogue.
    options[(style + 1) % 3]->click();
    form.Map_List.click(2);
    // The view is left on the other catalogue, for example deathmatch for capture the flag, so
    // CurMaps_List shows 47 presets plus My Map as 48, or 5 plus My Map as 6.
    form.ViewCTF_Option.setValue(style != 2);
    // Stored after the list in view was filled, so only the style change's refresh can show it.
    rig.store.Save_Setting(Section_In_View(form), QStringLiteral("My Map"), QStringLiteral("mymap"));

    options[style]->click();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(frames[i]->inFront(), i == style);
    QCOMPARE(form.Map_List.count(), maps);
    // The map picked at index 2 is dropped, and the refilled list selects its first map.
    QCOMPARE(form.Map_List.listIndex(), 0);
    QCOMPARE(form.CurMaps_List.count(), style == 2 ? 48 : 6); // the view in front, refreshed
    // The stored map appears at the end, with its file name first and its title after it.
    QCOMPARE(form.CurMaps_List.items().last(), QStringLiteral("mymap     My Map"));
    QVERIFY(form.CommLine_Text.text().contains(teamplayPiece));
    QVERIFY(form.CommLine_Text.text().contains(QStringLiteral(" +map ") +
                                               QString::fromLatin1(style == 2 ? "q2ctf1" : "q2dm1")));
}

// Teamplay forces the specific spawn mode even after random was picked, and disables both spawn
// buttons. Returning to deathmatch enables them again but keeps the specific mode.
void GameStyleTest::teamplayForcesSpecificBots() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    form.DM_Option.click();
    form.SpawnRandom_Option.click();
    form.TP_Option.click();
    QVERIFY(form.SpawnSpecific_Option.value());
    QVERIFY(!form.SpawnRandom_Option.enabled() && !form.SpawnSpecific_Option.enabled());
    QVERIFY(form.JoinTeam_List.enabled() && form.AddTeams_List.enabled());
    QVERIFY(form.RedTeam_List.enabled() && form.DMSpawn_List.enabled());
    QVERIFY(!form.DMBotNum_Combo.enabled());
    QVERIFY(form.TPBotNum_Combo.enabled());

    form.DM_Option.click();
    QVERIFY(form.SpawnRandom_Option.enabled() && form.SpawnSpecific_Option.enabled());
    QVERIFY(form.SpawnSpecific_Option.value());
}

void GameStyleTest::spawnModeEnablesItsControls_data() {
    QTest::addColumn<bool>("random");
    QTest::newRow("random bots") << true;
    QTest::newRow("specific bots") << false;
}

void GameStyleTest::spawnModeEnablesItsControls() {
    QFETCH(bool, random);
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    form.DM_Option.click();
    // setText puts the value in the combo, so the spawn handler's compose includes bot_num 4 only
    // when the random mode is active.
    form.DMBotNum_Combo.setText(QStringLiteral("4"));
    // From the other mode, so the handler runs.
    (random ? form.SpawnSpecific_Option : form.SpawnRandom_Option).click();
    (random ? form.SpawnRandom_Option : form.SpawnSpecific_Option).click();

    // The bot-count controls follow the random mode; the spawn and team lists follow the specific
    // mode.
    const std::vector<Control*> randomControls{&form.DMBotNum_Label, &form.DMBotNum_Combo,
                                               &form.CTFBotNum_Label, &form.CTFBotNum_Combo};
    const std::vector<Control*> specificControls{
        &form.DMSpawn_Label,  &form.DMSpawn_List,  &form.JoinTeam_Label, &form.JoinTeam_List,
        &form.AddTeams_Label, &form.AddTeams_List, &form.RedTeam_Label,  &form.RedTeam_List,
        &form.BlueTeam_Label, &form.BlueTeam_List};
    for (Control* c : randomControls)
        QVERIFY2(c->enabled() == random, qPrintable(c->name()));
    for (Control* c : specificControls)
        QVERIFY2(c->enabled() == !random, qPrintable(c->name()));
    // The teamplay bot count stays enabled in both modes.
    QVERIFY(form.TPBotNum_Combo.enabled());
    QCOMPARE(form.CommLine_Text.text().contains(QStringLiteral(" +set bot_num 4 ")), random);
}

void GameStyleTest::teamTakesAtMostTenBots_data() {
    QTest::addColumn<bool>("red");
    QTest::newRow("red") << true;
    QTest::newRow("blue") << false;
}

// Twelve bots are offered under capture the flag with specific spawning; after ten ticks the
// eleventh click must beep and stay unticked.
void GameStyleTest::teamTakesAtMostTenBots() {
    QFETCH(bool, red);
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    ListBox& team = red ? form.RedTeam_List : form.BlueTeam_List;
    team.addItems(bots(12));
    form.CTF_Option.click();
    form.SpawnSpecific_Option.click();
    for (int i = 0; i < 10; ++i)
        team.click(i);
    const int beepsBefore = rig.dialogs.beeps();

    team.click(10);
    QCOMPARE(rig.dialogs.beeps(), beepsBefore + 1);
    QVERIFY(!team.isChecked(10));
    QCOMPARE(team.checkedIndexes().size(), 10);
    // value() returns an empty string for a line that is not there, so a short file fails the
    // comparison instead of crashing the test.
    const QStringList cfg = QString::fromLatin1(rig.drive.read(LauncherCfg)).split(QStringLiteral("\r\n"));
    // The red bots are expected on the second line and the blue bots on the third, each listing
    // exactly Bot1 to Bot10.
    QCOMPARE(cfg.value(red ? 1 : 2), (red ? QStringLiteral("sv redbots ") : QStringLiteral("sv bluebots ")) +
                                         bots(10).join(QLatin1Char(' ')));

    // Taking one out makes room again.
    team.click(0);
    // After Bot1 is unticked, Bot12 ticks without a further beep.
    team.click(11);
    QVERIFY(team.isChecked(11));
    QCOMPARE(rig.dialogs.beeps(), beepsBefore + 1);
}

// The deathmatch spawn list takes all twelve bots with no beep, and the second line of
// launcher.cfg lists all of them.
void GameStyleTest::deathmatchBotsHaveNoLimit() {
    MapsRig rig;
    rig.openGame();
    Main_Form& form = rig.f();
    form.DMSpawn_List.addItems(bots(12));
    form.DM_Option.click();
    form.SpawnSpecific_Option.click();
    const int beepsBefore = rig.dialogs.beeps();
    for (int i = 0; i < 12; ++i)
        form.DMSpawn_List.click(i);
    QCOMPARE(form.DMSpawn_List.checkedIndexes().size(), 12);
    QCOMPARE(rig.dialogs.beeps(), beepsBefore);
    const QStringList cfg = QString::fromLatin1(rig.drive.read(LauncherCfg)).split(QStringLiteral("\r\n"));
    QCOMPARE(cfg.value(1), QStringLiteral("sv bots ") + bots(12).join(QLatin1Char(' ')));
}

// Runs the tests with a non-GUI application object, since the form under test is headless.
QTEST_GUILESS_MAIN(GameStyleTest)
#include "tst_game_style.moc"
