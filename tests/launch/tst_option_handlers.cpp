/*
 * Tests how the form's option handlers rebuild the outputs, driven through a ComposeRig:
 * rig.line() is the command line shown and rig.cfg() is the content of launcher.cfg. Each test
 * builds a fresh rig and composes once to get a baseline. It then does one user action and checks
 * both outputs. The tests cover three cases: leaving a limit or lag box repairs its text and may
 * beep; every check, list click or combo pick composes again; text typed into a combo is only used
 * when some later handler composes.
 */
#include "ComposeRig.h"

#include <QtTest>
#include <functional>

using Action = std::function<void(Main_Form&)>;
// Registers Action so it can be a QTest data column; each row of editsRecompose carries a lambda
// that performs one user edit on the form.
Q_DECLARE_METATYPE(Action)

class OptionHandlersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavingRepairs_data();
    void leavingRepairs();
    void editsRecompose_data();
    void editsRecompose();
    void typedComboTextWaits();
};

void OptionHandlersTest::leavingRepairs_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("piece"); // in the command line, or the first line of launcher.cfg for "lag"

    // Columns are the box, the text typed, the text expected after leaving, the beeps expected,
    // and the piece to find; an empty time box is repaired to "0" with one beep.
    QTest::newRow("time empty") << "time"
                                << ""
                                << "0" << 1 << " +timelimit 0 +fraglimit";
    QTest::newRow("time 15") << "time"
                             << "15"
                             << "15" << 0 << " +timelimit 15 +fraglimit";
    QTest::newRow("frag empty") << "frag"
                                << ""
                                << "0" << 1 << " +fraglimit 0 +set";
    // A non-digit value stays as typed with no beep; instead the command line itself carries the
    // "Not composed" message, which is why the piece is searched in rig.line().
    QTest::newRow("frag abc is not composed")
        << "frag"
        << "abc"
        << "abc" << 0
        << "Not composed: the value of \"FragLimit\" must be a whole number in digits, not \"abc\"";
    QTest::newRow("frag 0 is fine") << "frag"
                                    << "0"
                                    << "0" << 0 << " +fraglimit 0 +set";
    // Empty and "0" are both repaired to "1" with a beep, while "00" is kept as typed with no
    // beep, so the rows pin the exact texts that get repaired.
    QTest::newRow("lag empty") << "lag"
                               << ""
                               << "1" << 1 << "cmd lag 1";
    QTest::newRow("lag 0") << "lag"
                           << "0"
                           << "1" << 1 << "cmd lag 1";
    QTest::newRow("lag 00 accepted") << "lag"
                                     << "00"
                                     << "00" << 0 << "cmd lag 00";
    QTest::newRow("lag 250") << "lag"
                             << "2500"
                             << "250" << 0 << "cmd lag 250"; // typing stops at 3
}

void OptionHandlersTest::leavingRepairs() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    QFETCH(QString, piece);
    ComposeRig rig;
    // Any box name other than "time" or "frag" selects the lag box.
    TextBox& text = box == QLatin1String("time")   ? rig.f.TimeLimit_Text
                    : box == QLatin1String("frag") ? rig.f.FragLimit_Text
                                                   : rig.f.Lag_Text;
    rig.f.TimeLimit_Text.setText(QStringLiteral("30")); // differs from every expected piece
    rig.f.FragLimit_Text.setText(QStringLiteral("40"));
    rig.f.Lag_Text.setText(QStringLiteral("9"));
    // Clearing the dialogs after the baseline compose means only beeps caused by leaving the box
    // are counted below.
    rig.compose();
    rig.dialogs.clear();

    rig.f.setFocus(text);
    text.type(typed);
    QVERIFY(!rig.line().contains(piece) && !rig.cfg().startsWith(piece.toLatin1())); // nothing until leaving
    text.leave();

    QCOMPARE(text.text(), shown);
    QCOMPARE(rig.dialogs.beeps(), beeps);
    QCOMPARE(rig.dialogs.calls.size(), beeps); // the beep alone, no message
    // The lag value goes into launcher.cfg and makes up its whole content, ending in CRLF; the two
    // limits go into the command line instead.
    if (box == QLatin1String("lag"))
        QCOMPARE(rig.cfg(), piece.toLatin1() + "\r\n");
    else
        QVERIFY2(rig.line().contains(piece), qPrintable(rig.line()));
}

void OptionHandlersTest::editsRecompose_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QByteArray>("cfg");

    // Every row expects launcher.cfg to start with the default lag line; the spawn and team rows
    // add one more line after it.
    const QByteArray lag = "cmd lag 1\r\n";
    QTest::newRow("view weapons") << Action([](Main_Form& f) { f.UseVWep_Check.click(); })
                                  << " +set view_weapons 1 " << lag;
    QTest::newRow("dynamic learning")
        << Action([](Main_Form& f) { f.DynaLearn_Check.click(); }) << " +set bot_calc_nodes 0" << lag;
    QTest::newRow("client info") << Action([](Main_Form& f) { f.ClientInfo_Check.click(); })
                                 << " +set bot_show_connect_info 0 " << lag;
    QTest::newRow("client commands") << Action([](Main_Form& f) { f.ClientCommands_Check.click(); })
                                     << " +set bot_allow_client_commands 1 " << lag;
    QTest::newRow("bot chat") << Action([](Main_Form& f) { f.BotChat_Check.click(); }) << " +set bot_chat 0 "
                              << lag;
    // Of the two maps shown by showMaps, index 1 is q2dm2.
    QTest::newRow("map list") << Action([](Main_Form& f) { f.Map_List.click(1); }) << " +map q2dm2 " << lag;
    QTest::newRow("skill picked") << Action([](Main_Form& f) { f.BotSkill_Combo.pick(0); })
                                  << " +set bot_auto_skill 1 " << lag;
    QTest::newRow("free clients picked")
        << Action([](Main_Form& f) { f.FreeClients_Combo.pick(31); }) << " +set bot_free_clients 31 " << lag;
    QTest::newRow("deathmatch bots picked")
        << Action([](Main_Form& f) { f.DMBotNum_Combo.pick(30); }) << " +set bot_num 30 " << lag;
    // The style option is set before the pick, so the combo or list being used belongs to the
    // active style.
    QTest::newRow("players per team picked") << Action([](Main_Form& f) {
        f.TP_Option.setValue(true);
        f.TPBotNum_Combo.pick(15);
    }) << " +set players_per_team 15 " << lag;
    // The expected bot_num is 30, twice the 15 picked for capture the flag.
    QTest::newRow("capture the flag bots picked") << Action([](Main_Form& f) {
        f.CTF_Option.setValue(true);
        f.CTFBotNum_Combo.pick(15);
    }) << " +set bot_num 30 " << lag;
    // Index 1 of each filled list is Bravo or Blue and index 0 is Red, which are the names
    // expected on the second line of launcher.cfg.
    QTest::newRow("deathmatch bot ticked") << Action([](Main_Form& f) {
        f.SpawnSpecific_Option.setValue(true);
        f.DMSpawn_List.click(1);
    }) << " +dmflags 0 " << QByteArray("cmd lag 1\r\nsv bots Bravo\r\n");
    QTest::newRow("team to join") << Action([](Main_Form& f) {
        f.TP_Option.setValue(true);
        f.JoinTeam_List.click(1);
    }) << " +teamplay 1 " << QByteArray("cmd lag 1\r\njoin Blue\r\n");
    QTest::newRow("team added") << Action([](Main_Form& f) {
        f.TP_Option.setValue(true);
        f.AddTeams_List.click(0);
    }) << " +teamplay 1 " << QByteArray("cmd lag 1\r\nsv teams Red\r\n");
}

void OptionHandlersTest::editsRecompose() {
    QFETCH(Action, action);
    QFETCH(QString, piece);
    QFETCH(QByteArray, cfg);
    ComposeRig rig;
    // The rig shows two maps with the first selected, and fills the spawn and team lists so that
    // the list rows have names to tick.
    rig.f.SMap_Option.setValue(true);
    rig.showMaps({QStringLiteral("q2dm1"), QStringLiteral("q2dm2")}, 0);
    ComposeRig::fill(rig.f.DMSpawn_List, {QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    ComposeRig::fill(rig.f.JoinTeam_List, {QStringLiteral("Red"), QStringLiteral("Blue")});
    ComposeRig::fill(rig.f.AddTeams_List, {QStringLiteral("Red"), QStringLiteral("Blue")});
    rig.compose();
    // The composition must come from the handler alone: a stale box and no file at all before the action.
    rig.f.CommLine_Text.setText(QStringLiteral("stale"));
    // With the file removed, the cfg comparison can only pass if the handler writes launcher.cfg
    // again.
    QVERIFY(rig.fs.removeFile(rig.cfgPath()).ok());

    action(rig.f);
    QVERIFY2(rig.line().contains(piece), qPrintable(rig.line()));
    QCOMPARE(rig.cfg(), cfg);
}

// Typing "7" into the combo leaves the line unchanged; the next handler to compose, here the bot
// chat click, picks up the typed value.
void OptionHandlersTest::typedComboTextWaits() {
    ComposeRig rig;
    rig.compose();
    const QString before = rig.line();
    rig.f.DMBotNum_Combo.type(QStringLiteral("7"));
    QCOMPARE(rig.line(), before);
    rig.f.BotChat_Check.click();
    QVERIFY2(rig.line().contains(QStringLiteral(" +set bot_num 7 +dmflags")), qPrintable(rig.line()));
}

// Runs the tests with a non-GUI application object, since the rig's controls need no windowing
// system.
QTEST_GUILESS_MAIN(OptionHandlersTest)
#include "tst_option_handlers.moc"
