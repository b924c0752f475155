/*
 * Tests how eraser\bots.cfg is read into the window and written back, on a BotsRig that fakes a
 * game folder on a temporary drive. Get_Eraser_Bots fills the roster, the team names and the
 * lists, and Save_Eraser_Bots writes the roster back; tests compare the written bytes, the roster
 * records and the recorded dialogs. Parse_Bot_Line and Parse_Team_Line are also checked on single
 * lines. Written files are fed to readAsAddon, a reader kept separate from the program's own, so
 * both must agree. After each successful load the roster ends with one empty spare BotRecord,
 * which is never written as a bot.
 */
#include "AddonReader.h"
#include "BotsRig.h"
#include "Roster_Editor.h"

#include <QTest>

namespace {

// Builds a roster record; the seven numbers default to the worked file's "2 2 2 3 0 0 100" line,
// and `n` must hold seven values, since indexes 0 to 6 are read without a check.
BotRecord bot(const QString& name, const QString& model, const QString& skin,
              QList<qint16> n = {2, 2, 2, 3, 0, 0, 100}) {
    BotRecord b;
    b.Name = name;
    b.Model = model;
    b.Skin = skin;
    b.Accuracy = n[0];
    b.Agressiveness = n[1];
    b.CombatSkills = n[2];
    b.FaveWeapon = n[3];
    b.QuadFreak = n[4];
    b.Camper = n[5];
    b.Ping = n[6];
    return b;
}

} // namespace
// Lets std::vector<BotRecord> be a QTest data column; the macro has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::vector<BotRecord>)
namespace {

// The three stock view-weapon lines that every save writes first in its [view weapons] section.
const QByteArray StockViewWeapons = "[view weapons]\r\n\"male\"\r\n\"female\"\r\n\"cyborg\"\r\n";

// The teams section of the stock-like file after its blank first line, kept verbatim by every save.
const QByteArray StockLikeTeams = "\"Rust\"\t\"RU\"\t\"\"\t\t\t[\"Tin\"\t\"Bolt\"]\r\n"
                                  "\"Gems\"\t\t\"GM\"\t\"female/kw_pink\"\t[\"Ruby\" ]\r\n"
                                  "   \r\n"
                                  "\"Solo\"\t\t\"SO\"\t\"male/kw_white\"\t[]\r\n"
                                  "\r\n"
                                  "# More view weapon models go below.\r\n";

// A file with the features of the add-on's own bots.cfg: comments above and inside [bots], blank lines in
// both sections, tabs between fields, team lines with abbreviation, skin and members, and no line end after
// the last line.
const QByteArray StockLikeFile = "# Bots of the rig\r\n"
                                 "#   name, model/skin, seven numbers\r\n"
                                 "\r\n"
                                 "[bots]\r\n"
                                 "\r\n"
                                 "#  \"BotName\"\r\n"
                                 "#   |\t         \"PlayerModel/SkinName\"\r\n"
                                 "# Cyborgs\r\n"
                                 "\"Tin\"\t   \"cyborg/oni911\"\t4 3 3 8 0 1\t100\r\n"
                                 "\"Bolt\"         \"cyborg/ps9000\"\t3 4 4 7 0 0 90\r\n"
                                 "  # Women\r\n"
                                 "\"Ruby\"         \"female/jezebel\"     5 3 2 0 1 0\t430\r\n"
                                 "\t\r\n"
                                 "# TEAM NOTES: name, abbreviation, skin, [players]\r\n"
                                 "\r\n"
                                 "[teams]\r\n"
                                 "\r\n" +
                                 StockLikeTeams +
                                 "[view weapons]\r\n"
                                 "\"male\"\r\n"
                                 "\"female\"\r\n"
                                 "\"cyborg\"";

// The stock-like file as the program writes it back.
const QByteArray StockLikeSaved = "[bots]\r\n"
                                  "\"Tin\"          \"cyborg/oni911\"      4 3 3 8 0 1 100\r\n"
                                  "\"Bolt\"         \"cyborg/ps9000\"      3 4 4 7 0 0 90\r\n"
                                  "\"Ruby\"         \"female/jezebel\"     5 3 2 0 1 0 430\r\n"
                                  "[teams]\r\n"
                                  "\r\n" +
                                  StockLikeTeams + StockViewWeapons;

// Builds what readAsAddon should report for the form's roster: each bot's name, "model/skin" and
// seven numbers, the form's team names, and the stock models followed by `viewWeapons`.
AddonView expectedView(const Main_Form& form, const QStringList& viewWeapons) {
    AddonView view;
    // "i + 1 < size" leaves out the spare last entry and cannot wrap around on an empty roster, as
    // size() - 1 would.
    for (size_t i = 0; i + 1 < form.BotRoster.size(); ++i) {
        const BotRecord& b = form.BotRoster[i];
        view.bots.append(
            {b.Name,
             b.Model + QLatin1Char('/') + b.Skin,
             {b.Accuracy, b.Agressiveness, b.CombatSkills, b.FaveWeapon, b.QuadFreak, b.Camper, b.Ping}});
    }
    view.teams = form.TeamNames;
    view.viewWeapons = QStringList{"male", "female", "cyborg"} + viewWeapons;
    return view;
}

} // namespace

// Reading and writing eraser\bots.cfg.
class BotsCfgTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedFileIsReproduced_data();
    void workedFileIsReproduced();
    void workedFileFillsTheLists();
    void botLineColumns_data();
    void botLineColumns();
    void viewWeaponLines_data();
    void viewWeaponLines();
    void emptySectionsAreWrittenBare();
    void parseBotLine_data();
    void parseBotLine();
    void stockLikeFileLoads();
    void stockLikeFileIsWrittenBackReadable();
    void everyLoadEndsWithOneSpareEntry_data();
    void everyLoadEndsWithOneSpareEntry();
    void folderWithoutBotsCfgStartsAnEmptyRoster();
    void unreadableLinesAreReportedOnce();
    void markersIgnoreLetterCase();
    void rosterShowsWhatTheAddonReads_data();
    void rosterShowsWhatTheAddonReads();
    void saveRefusesWhatWouldNotReadBack();
    void teamLines_data();
    void teamLines();
    void viewWeaponSectionKeepsHandLinesAndFits();
    void unreadableFileLeavesNoRoster();
    void addonReadsEveryFileWeWrite_data();
    void addonReadsEveryFileWeWrite();
};

void BotsCfgTest::workedFileIsReproduced_data() {
    QTest::addColumn<bool>("bruteViewWeapon");
    QTest::addColumn<QByteArray>("expected");
    // Brute has w_bfg.md2, so the worked file's "brute" view-weapon line is both read and written.
    QTest::newRow("brute has w_bfg.md2") << true << workedFile();
    QByteArray without = workedFile();
    // Cuts the closing "brute" line, leaving the stock three as the whole [view weapons] section.
    without.chop(int(qstrlen("\"brute\"\r\n")));
    QTest::newRow("brute has none") << false << without;
    // Brute has no w_bfg.md2, yet the "brute" line read from the file still comes back out.
    QTest::newRow("brute has none, but the file lists it") << false << workedFile();
}

void BotsCfgTest::workedFileIsReproduced() {
    QFETCH(bool, bruteViewWeapon);
    QFETCH(QByteArray, expected);
    BotsRig rig(bruteViewWeapon);
    // The file written is the file read: a view-weapon line in the file stays whether or not brute has one.
    rig.open(expected);
    // Saving straight after loading must give back the file byte for byte.
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    QCOMPARE(rig.cfg(), expected);
    // A clean round trip shows no dialog at all, neither on load nor on save.
    QCOMPARE(rig.dialogs.calls.size(), 0);
}

void BotsCfgTest::workedFileFillsTheLists() {
    BotsRig rig;
    rig.open(workedFile());
    Main_Form& form = rig.f();
    const QStringList bots{"Grunt", "Ironhide", "Vixen", "Knight"};
    for (ListBox* list : {&form.BotCfg_List, &form.DMSpawn_List, &form.RedTeam_List, &form.BlueTeam_List})
        QCOMPARE(list->items(), bots);
    QCOMPARE(form.JoinTeam_List.items(), QStringList({"Alpha", "Omega"}));
    QCOMPARE(form.AddTeams_List.items(), QStringList({"Alpha", "Omega"}));
    QCOMPARE(form.TeamNames, QStringList({"Alpha", "Omega"}));
    QCOMPARE(form.TeamLines, QString::fromLatin1(WorkedTeams));
    // Four bots plus the spare empty entry at the end.
    QCOMPARE(form.BotRoster.size(), size_t(5));
    QCOMPARE(form.BotRoster[0], bot("Grunt", "male", "grunt", {2, 2, 2, 3, 0, 0, 100}));
    QCOMPARE(form.BotRoster[1], bot("Ironhide", "cyborg", "oni911", {4, 3, 5, 9, 1, 0, 50}));
    QCOMPARE(form.BotRoster[4], BotRecord());
    // The model list is read from the players folder and shown in alphabetical order, not in the
    // order the rig made the folders.
    QCOMPARE(form.Model_Combo.items(), QStringList({"brute", "cyborg", "female", "male"}));
    // RosterDir records the folder whose bots.cfg was loaded.
    QCOMPARE(form.RosterDir, rig.game);
}

void BotsCfgTest::botLineColumns_data() {
    QTest::addColumn<BotRecord>("record");
    QTest::addColumn<QString>("line");
    // Field columns: the name field is padded to 15 characters, so the model's quote opens column
    // 16, and the model/skin field to 21, so the numbers start at column 37. For example "\"Al\""
    // is 4 characters plus 11 blanks.
    QTest::newRow("short fields keep the columns")
        << bot("Al", "male", "x") << "\"Al\"           \"male/x\"             2 2 2 3 0 0 100";
    // Fourteen characters with quotes plus one blank is exactly 15, so no padding is needed.
    QTest::newRow("12-character name: model quote in column 16")
        << bot("ABCDEFGHIJKL", "male", "grunt") << "\"ABCDEFGHIJKL\" \"male/grunt\"         2 2 2 3 0 0 100";
    QTest::newRow("13-character name keeps one blank before the model")
        << bot("ABCDEFGHIJKLM", "male", "grunt")
        << "\"ABCDEFGHIJKLM\" \"male/grunt\"         2 2 2 3 0 0 100";
    // "\"cyborg/abcdefghijk\"" is 20 characters, plus one blank makes 21, so accuracy starts at 16
    // + 21 = 37.
    QTest::newRow("17 characters of model and skin: accuracy in column 37")
        << bot("Grunt", "cyborg", "abcdefghijk") << "\"Grunt\"        \"cyborg/abcdefghijk\" 2 2 2 3 0 0 100";
    // Longer fields never touch the next one: at least one blank always separates them.
    QTest::newRow("18 characters of model and skin keep one blank before the numbers")
        << bot("Grunt", "cyborg", "abcdefghijkl")
        << "\"Grunt\"        \"cyborg/abcdefghijkl\" 2 2 2 3 0 0 100";
    QTest::newRow("longer model and skin") << bot("Grunt", "mechwarrior", "desertstorm")
                                           << "\"Grunt\"        \"mechwarrior/desertstorm\" 2 2 2 3 0 0 100";
    QTest::newRow("one-digit ping, codes 0") << bot("Zero", "male", "grunt", {0, 0, 0, 0, 0, 0, 5})
                                             << "\"Zero\"         \"male/grunt\"         0 0 0 0 0 0 5";
    QTest::newRow("three-digit ping") << bot("Max", "male", "grunt", {9, 9, 9, 9, 1, 1, 999})
                                      << "\"Max\"          \"male/grunt\"         9 9 9 9 1 1 999";
}

void BotsCfgTest::botLineColumns() {
    QFETCH(BotRecord, record);
    QFETCH(QString, line);
    BotsRig rig;
    rig.pointAt(rig.game);
    // A roster set by hand needs the spare entry at its end, like a loaded one.
    rig.f().BotRoster = {record, BotRecord()};
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    // With no teams, [teams] is written bare and followed by the stock view weapons; the line must
    // also parse back to the same record.
    QCOMPARE(rig.cfg(), "[bots]\r\n" + line.toLatin1() + "\r\n[teams]\r\n" + StockViewWeapons);
    QCOMPARE(Parse_Bot_Line(line), std::optional<BotRecord>(record));
}

void BotsCfgTest::viewWeaponLines_data() {
    QTest::addColumn<QList<BotRecord>>("roster");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("two bots with the same qualifying model")
        << QList<BotRecord>{bot("A", "brute", "red"), bot("B", "male", "grunt"), bot("C", "brute", "blue")}
        << QByteArray("\"brute\"\r\n");
    // male has w_bfg.md2 here (see the test body), yet stock models never get a line of their own.
    QTest::newRow("stock models add nothing, even with w_bfg.md2")
        << QList<BotRecord>{bot("A", "male", "grunt"), bot("B", "female", "jezebel"),
                            bot("C", "cyborg", "oni911")}
        << QByteArray();
    // odd's file is W_BFG.MD2 in capitals, so the file name has to match exactly to count.
    QTest::newRow("the name must be exact") << QList<BotRecord>{bot("A", "odd", "x")} << QByteArray();
    // The drive finds male's w_bfg.md2 for "Male", but the comparison with the stock names is
    // exact, so "Male" gets a line.
    QTest::newRow("a stock model in other letters is no stock model")
        << QList<BotRecord>{bot("A", "Male", "grunt")} << QByteArray("\"Male\"\r\n");
    // A model with no folder under players has no w_bfg.md2, so it gets no line.
    QTest::newRow("missing model folder") << QList<BotRecord>{bot("A", "ghost", "x")} << QByteArray();
}

void BotsCfgTest::viewWeaponLines() {
    QFETCH(QList<BotRecord>, roster);
    QFETCH(QByteArray, tail);
    BotsRig rig;
    rig.addModel(QStringLiteral("odd"), {QStringLiteral("x")});
    // The capitalised name is what the "name must be exact" row looks for.
    rig.drive.write(rig.game + QStringLiteral("\\baseq2\\players\\odd\\W_BFG.MD2"), "IDP2");
    // Gives a stock model a view weapon, so that the stock rows show it is still skipped.
    rig.drive.write(rig.game + QStringLiteral("\\baseq2\\players\\male\\w_bfg.md2"), "IDP2");
    rig.pointAt(rig.game);
    rig.f().BotRoster.assign(roster.begin(), roster.end());
    QVERIFY(Save_Eraser_Bots(rig.f(), 0).ok());
    // Any extra view-weapon line follows directly after the stock three.
    QVERIFY(rig.cfg().endsWith(StockViewWeapons + tail));
}

void BotsCfgTest::emptySectionsAreWrittenBare() {
    BotsRig rig;
    rig.open("[bots]\r\n\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n[teams]\r\n");
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    QCOMPARE(rig.cfg(), "[bots]\r\n\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n[teams]\r\n" +
                            StockViewWeapons);
    // A roster of only the spare entry writes no bot lines at all.
    rig.f().BotRoster = {BotRecord()};
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    QCOMPARE(rig.cfg(), "[bots]\r\n[teams]\r\n" + StockViewWeapons);
}

void BotsCfgTest::parseBotLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<BotRecord>("record");
    QTest::newRow("columns") << "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100" << true
                             << bot("Grunt", "male", "grunt");
    // Tabs count as blanks between fields.
    QTest::newRow("tabs") << "\"ONE\"\t   \"cyborg/one\"\t4 3 3 8 0 1\t100" << true
                          << bot("ONE", "cyborg", "one", {4, 3, 3, 8, 0, 1, 100});
    // Text after the seventh number, such as a "#" comment, is not counted as an eighth field.
    QTest::newRow("leading blanks, trailing comment")
        << "  \"A\" \"m/s\" 1 2 3 4 0 1 50   # fast" << true << bot("A", "m", "s", {1, 2, 3, 4, 0, 1, 50});
    // Only the first "/" splits model from skin: "m/s/t" gives model "m" and skin "s/t".
    QTest::newRow("skin keeps later slashes")
        << "\"A\" \"m/s/t\" 1 2 3 4 0 1 50" << true << bot("A", "m", "s/t", {1, 2, 3, 4, 0, 1, 50});
    QTest::newRow("empty skin") << "\"A\" \"m/\" 1 2 3 4 0 1 50" << true
                                << bot("A", "m", "", {1, 2, 3, 4, 0, 1, 50});
    // Numbers are read as %i reads them: "0x8" is 8 in hex, "010" is 8 in octal.
    QTest::newRow("octal and hex as %i reads them")
        << "\"A\" \"m/s\" 1 2 3 0x8 0 1 010" << true << bot("A", "m", "s", {1, 2, 3, 8, 0, 1, 8});
    QTest::newRow("negative number") << "\"A\" \"m/s\" -1 2 3 4 0 1 50" << true
                                     << bot("A", "m", "s", {-1, 2, 3, 4, 0, 1, 50});
    // Without a "/" there is no model and skin pair, so the line is rejected.
    QTest::newRow("no slash") << "\"A\" \"male\" 1 2 3 4 0 1 50" << false << BotRecord();
    QTest::newRow("six numbers") << "\"A\" \"m/s\" 1 2 3 4 0 1" << false << BotRecord();
    QTest::newRow("eight numbers") << "\"A\" \"m/s\" 1 2 3 4 0 1 50 7" << false << BotRecord();
    QTest::newRow("not a number") << "\"A\" \"m/s\" 1 2 x 4 0 1 50" << false << BotRecord();
    // Signs may come before hex, so "-0x2" is -2, and "0X1F" is 31.
    QTest::newRow("%i signs and capital hex")
        << "\"A\" \"m/s\" +1 -0x2 0X1F 0 0 1 0" << true << bot("A", "m", "s", {1, -2, 31, 0, 0, 1, 0});
    QTest::newRow("0x without digits") << "\"A\" \"m/s\" 1 2 3 0x 0 1 50" << false << BotRecord();
    // A leading 0 means octal, where 9 is no digit, so the token does not read to its end.
    QTest::newRow("09 is no %i number") << "\"A\" \"m/s\" 1 2 3 4 0 1 09" << false << BotRecord();
    // The numbers are kept as qint16, so 70000 is out of range and the line is rejected.
    QTest::newRow("beyond 16 bits") << "\"A\" \"m/s\" 1 2 3 4 0 1 70000" << false << BotRecord();
    // The add-on reads a name up to its closing quote, blanks and all.
    QTest::newRow("name with a blank") << "\"Detroit 2098\" \"m/s\" 1 2 3 4 0 1 50" << true
                                       << bot("Detroit 2098", "m", "s", {1, 2, 3, 4, 0, 1, 50});
    // The model's opening quote may follow the name's closing quote with no blank between.
    QTest::newRow("fields run together")
        << "\"A\"\"m/s\" 1 2 3 4 0 1 50" << true << bot("A", "m", "s", {1, 2, 3, 4, 0, 1, 50});
    QTest::newRow("name without its closing quote") << "\"A \"m/s 1 2 3 4 0 1 50" << false << BotRecord();
    QTest::newRow("unquoted name") << "A \"m/s\" 1 2 3 4 0 1 50" << false << BotRecord();
    // A name must have at least one character between its quotes.
    QTest::newRow("empty name") << "\"\" \"m/s\" 1 2 3 4 0 1 50" << false << BotRecord();
}

void BotsCfgTest::parseBotLine() {
    QFETCH(QString, line);
    QFETCH(bool, reads);
    QFETCH(BotRecord, record);
    const auto parsed = Parse_Bot_Line(line);
    QCOMPARE(parsed.has_value(), reads);
    if (reads)
        QCOMPARE(*parsed, record);
}

void BotsCfgTest::stockLikeFileLoads() {
    BotsRig rig;
    rig.writeCfg(StockLikeFile);
    rig.load();
    Main_Form& form = rig.f();
    // The stock-like file loads without a single warning.
    QCOMPARE(rig.dialogs.calls.size(), 0);
    QCOMPARE(form.BotCfg_List.items(), QStringList({"Tin", "Bolt", "Ruby"}));
    QCOMPARE(form.DMSpawn_List.items(), QStringList({"Tin", "Bolt", "Ruby"}));
    // Three bots plus the spare entry; comment and blank lines inside [bots] make no entries.
    QCOMPARE(form.BotRoster.size(), size_t(4));
    QCOMPARE(form.BotRoster[0], bot("Tin", "cyborg", "oni911", {4, 3, 3, 8, 0, 1, 100}));
    QCOMPARE(form.BotRoster[2], bot("Ruby", "female", "jezebel", {5, 3, 2, 0, 1, 0, 430}));
    QCOMPARE(form.JoinTeam_List.items(), QStringList({"Rust", "Gems", "Solo"}));
    QCOMPARE(form.AddTeams_List.items(), QStringList({"Rust", "Gems", "Solo"}));
    // TeamLines keeps the section verbatim, starting with the blank line right after the [teams]
    // marker.
    QVERIFY(form.TeamLines.startsWith(QStringLiteral("\r\n\"Rust\"\t\"RU\"")));
    // Comment, blank and whitespace-only lines are never counted as unreadable bot lines.
    QVERIFY(form.UnreadBotLines.isEmpty());
}

// The roster shows the bots as the add-on plays them, not as the lines look.
void BotsCfgTest::rosterShowsWhatTheAddonReads_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::vector<BotRecord>>("roster");
    // With no marker the add-on is already in bot mode, so the line still counts as a bot.
    QTest::newRow("no [bots] line: the add-on starts with bots")
        << QByteArray("\"Grunt\" \"male/grunt\" 4 3 2 7 1 1 400\r\n")
        << std::vector<BotRecord>{bot("Grunt", "male", "grunt", {4, 3, 2, 7, 1, 1, 400}), BotRecord()};
    // The character after the model and skin is read unseen: the first "2" is lost and the numbers shift.
    QTest::newRow("numbers joined to an 18-column skin")
        << QByteArray("[bots]\r\n\"Kid\" \"female/abcdefghijkl\"2 2 2 3 0 0 100\r\n"
                      "\"Vixen\" \"female/jezebel\" 3 4 2 7 0 1 250\r\n")
        << std::vector<BotRecord>{bot("Kid", "female", "abcdefghijkl", {2, 2, 3, 0, 0, 100, 0}),
                                  bot("Vixen", "female", "jezebel", {3, 4, 2, 7, 0, 1, 250}), BotRecord()};
    // 010 is 8 and 0100 is 64 in octal, so the roster shows the values the add-on plays, not the
    // digits.
    QTest::newRow("octal numbers") << QByteArray("[bots]\r\n\"Oct\" \"male/grunt\" 010 02 03 07 0 0 0100\r\n")
                                   << std::vector<BotRecord>{
                                          bot("Oct", "male", "grunt", {8, 2, 3, 7, 0, 0, 64}), BotRecord()};
}

void BotsCfgTest::rosterShowsWhatTheAddonReads() {
    QFETCH(QByteArray, file);
    QFETCH(std::vector<BotRecord>, roster);
    BotsRig rig;
    rig.writeCfg(file);
    rig.load();
    // These files read without any dialog, even where the add-on's reading differs from how the
    // line looks.
    QCOMPARE(rig.f().BotRoster, roster);
    QCOMPARE(rig.dialogs.calls.size(), 0);
}

// A roster entry the add-on would read otherwise is not written.
void BotsCfgTest::saveRefusesWhatWouldNotReadBack() {
    BotsRig rig;
    rig.writeCfg("[bots]\r\n\"Grunt\" \"male/grunt\" 4 3 2 7 1 1 400\r\n");
    rig.load();
    Main_Form& form = rig.f();
    // A double quote inside the skin would end the quoted model early when the add-on reads it
    // back.
    form.BotRoster[0].Skin = QStringLiteral("gr\"unt");
    const Status status = Save_Eraser_Bots(form, -1);
    const QString text =
        QStringLiteral("The add-on would not read the bot \"Grunt\" (model \"male/gr\"unt\") as the "
                       "roster holds it: its name or model holds \"\"\". The file "
                       "C:\\Quake2\\eraser\\bots.cfg was not written.");
    // The same text is returned as the status error and shown as the last message.
    QCOMPARE(status.error(), text);
    QCOMPARE(rig.dialogs.messages().last().text, text);
    // A refused save leaves the old file exactly as it was.
    QCOMPARE(rig.cfg(), QByteArray("[bots]\r\n\"Grunt\" \"male/grunt\" 4 3 2 7 1 1 400\r\n"));
}

void BotsCfgTest::stockLikeFileIsWrittenBackReadable() {
    BotsRig rig;
    rig.open(StockLikeFile);
    const std::vector<BotRecord> roster = rig.f().BotRoster;
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    // Comments, blank lines and tabs in [bots] give way to the columns, the teams section is kept
    // verbatim, and the view weapons are written anew, each line ending with CRLF.
    QCOMPARE(rig.cfg(), StockLikeSaved);
    rig.load();
    // Reading the rewritten file gives the same roster as the original did.
    QCOMPARE(rig.f().BotRoster, roster);
    QCOMPARE(rig.f().TeamNames, QStringList({"Rust", "Gems", "Solo"}));
    QCOMPARE(rig.dialogs.calls.size(), 0);
}

void BotsCfgTest::everyLoadEndsWithOneSpareEntry_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("bots");
    const QByteArray line = "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100";
    // Every row ends with exactly one spare entry, whether the last line ends with a line end, is
    // followed by teams, or the file holds no bot at all.
    QTest::newRow("last line is a bot line") << "[bots]\r\n" + line + "\r\n" << 1;
    QTest::newRow("last line is a bot line without line end") << "[bots]\r\n" + line << 1;
    QTest::newRow("teams follow") << "[bots]\r\n" + line + "\r\n[teams]\r\n\"Alpha\"\r\n" << 1;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("no bot line") << QByteArray("[bots]\r\n[teams]\r\n") << 0;
}

void BotsCfgTest::everyLoadEndsWithOneSpareEntry() {
    QFETCH(QByteArray, file);
    QFETCH(int, bots);
    BotsRig rig;
    // Loading the worked file first means any bot left over from it would show up in the counts.
    rig.open(workedFile());
    rig.writeCfg(file);
    rig.load();
    QCOMPARE(int(rig.f().BotRoster.size()), bots + 1);
    QCOMPARE(rig.f().BotRoster.back(), BotRecord());
    // The list shows only real bots, never the spare entry.
    QCOMPARE(rig.f().BotCfg_List.count(), bots);
    // Writing with -1 keeps every bot.
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    rig.load();
    QCOMPARE(rig.f().BotCfg_List.count(), bots);
}

void BotsCfgTest::folderWithoutBotsCfgStartsAnEmptyRoster() {
    BotsRig rig;
    rig.open(workedFile());
    const QString other = QStringLiteral("C:\\Other");
    makeGameFolder(rig.drive, other);
    rig.load(other);
    Main_Form& form = rig.f();
    // A folder without bots.cfg still loads: the roster is just the spare entry and every list is
    // cleared.
    QCOMPARE(form.BotRoster, std::vector<BotRecord>{BotRecord()});
    QCOMPARE(form.TeamNames, QStringList());
    QCOMPARE(form.TeamLines, QString());
    for (ListBox* list : {&form.BotCfg_List, &form.DMSpawn_List, &form.RedTeam_List, &form.BlueTeam_List,
                          &form.JoinTeam_List, &form.AddTeams_List})
        QCOMPARE(list->count(), 0);
    QCOMPARE(form.RosterDir, other);
    QCOMPARE(rig.dialogs.calls.size(), 0);
    // Loading alone never creates the file.
    QVERIFY(!rig.fs.exists(rig.cfgPath(other)));
    // The old folder's bots never reach the new folder.
    QVERIFY(Save_Eraser_Bots(form, -1).ok());
    // The first save in the new folder writes empty sections, not the worked file's bots.
    QCOMPARE(rig.cfg(other), "[bots]\r\n[teams]\r\n" + StockViewWeapons);
}

void BotsCfgTest::unreadableLinesAreReportedOnce() {
    BotsRig rig;
    rig.writeCfg("[bots]\r\n"
                 "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n"
                 "\"Broken\r\n"
                 "# a comment\r\n"
                 "\"Vixen\"        \"female/jezebel\"     3 4 2 7 0 1 250\r\n"
                 "[teams]\r\n"
                 "Nameless team\r\n"
                 "\"Alpha\" \"A\" \"\" []\r\n"
                 "\"Bare\"\r\n");
    // One load reports every unreadable line in a single warning.
    rig.load();
    Main_Form& form = rig.f();
    QCOMPARE(form.BotCfg_List.items(), QStringList({"Grunt", "Vixen"}));
    QCOMPARE(form.TeamNames, QStringList({"Alpha"}));
    // Only unreadable lines in [bots] are kept in UnreadBotLines; bad team lines are only
    // reported.
    QCOMPARE(form.UnreadBotLines, QStringList({"\"Broken"}));
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Unreadable Bot Lines"));
    QCOMPARE(messages[0].icon, MessageIcon::Warning);
    QCOMPARE(
        messages[0].text,
        QStringLiteral("These lines of C:\\Quake2\\eraser\\bots.cfg could not be read:\r\n\r\n"
                       "Line 3: \"Broken\r\n"
                       "Line 7: Nameless team\r\n"
                       "Line 9: \"Bare\"\r\n"
                       "\r\nThe bots on them are not shown. Saving the roster would leave these lines out of "
                       "the file; you will be asked before that happens."
                       "\r\nTeam lines that cannot be read are not offered as teams; they stay in the file "
                       "as they are. A team line needs its name, its abbreviation, a model/skin (or \"\") "
                       "and its members in brackets, each in double quotes:\r\n"
                       "\"Stomped\" \"ST\" \"male/kw_red\" [\"Redwood\" \"Zor\"]"));
    // Showing a bot does not tell again.
    form.BotCfg_List.setListIndex(1);
    // Still one call: selecting another bot shows no new warning.
    QCOMPARE(rig.dialogs.calls.size(), 1);
    // The unreadable team line stays in the file.
    rig.dialogs.answers = {true};
    form.SaveCfg_Com.click();
    // The unreadable team lines stay in place around the readable one.
    QVERIFY(rig.cfg().contains("[teams]\r\nNameless team\r\n\"Alpha\" \"A\" \"\" []\r\n\"Bare\"\r\n"));
}

// The add-on starts in bot mode and takes a "[b" in any word for the bots marker: "[Bots]" reads as
// "[bots]", and the program writes the markers in small letters.
void BotsCfgTest::markersIgnoreLetterCase() {
    // "[Bots]" opens the section and the later "[bots] " with its trailing blank is taken as a
    // marker too, so both bots are read.
    BotsRig rig;
    rig.writeCfg("# header comment\r\n"
                 "[Bots]\r\n"
                 "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n"
                 "[bots] \r\n"
                 "\"Vixen\"        \"female/jezebel\"     3 4 2 7 0 1 250\r\n"
                 "[teams]\r\n" +
                 WorkedTeams + "[view weapons]\r\n\"brute\"\r\n");
    rig.load();
    QCOMPARE(rig.f().BotCfg_List.items(), QStringList({"Grunt", "Vixen"}));
    QCOMPARE(rig.f().TeamNames, QStringList({"Alpha", "Omega"}));
    QCOMPARE(rig.dialogs.messages().size(), 0);
    QVERIFY(Save_Eraser_Bots(rig.f(), -1).ok());
    // The markers come back in small letters, and the hand-written "brute" line follows the stock
    // three.
    QCOMPARE(rig.cfg(), "[bots]\r\n"
                        "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n"
                        "\"Vixen\"        \"female/jezebel\"     3 4 2 7 0 1 250\r\n"
                        "[teams]\r\n" +
                            WorkedTeams + StockViewWeapons + "\"brute\"\r\n");
}

// Team lines as the add-on reads them: name, abbreviation, model/skin, then the members between brackets.
void BotsCfgTest::teamLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name"); // "" when the add-on would not read a team
    QTest::addColumn<QStringList>("members");
    QTest::newRow("stock, tabs") << "\"GibBrothers\"\t\"GB\"\t\"\"\t\t\t[\"Cipher\"\t\"Major\"]"
                                 << "GibBrothers" << QStringList{"Cipher", "Major"};
    QTest::newRow("no members") << "\"MeOnly\"\t\t\"MO\"\t\"male/kw_white\"\t[]"
                                << "MeOnly" << QStringList{};
    QTest::newRow("blank in a name") << "\"Red Team\" \"RT\" \"male/kw_red\" [\"Big Bob\" \"Zor\" ]"
                                     << "Red Team" << QStringList{"Big Bob", "Zor"};
    // A bare name is no team: name, abbreviation, model/skin and the member list are all required.
    QTest::newRow("a bare name") << "\"Alpha\""
                                 << "" << QStringList{};
    QTest::newRow("no member list") << "\"Alpha\" \"A\" \"male/x\""
                                    << "" << QStringList{};
    // The first member's quote has to follow the opening bracket directly.
    QTest::newRow("blank before the first member") << "\"Alpha\" \"A\" \"\" [ \"Bob\"]"
                                                   << "" << QStringList{};
    QTest::newRow("unquoted member") << "\"Alpha\" \"A\" \"\" [\"Bob\" Zor]"
                                     << "" << QStringList{};
    QTest::newRow("list not closed") << "\"Alpha\" \"A\" \"\" [\"Bob\""
                                     << "" << QStringList{};
}

void BotsCfgTest::teamLines() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QStringList, members);
    const auto team = Parse_Team_Line(line);
    QCOMPARE(team.has_value(), !name.isEmpty());
    // Name and members are compared only when the line parsed, as "" marks rows with no team.
    if (team) {
        QCOMPARE(team->Name, name);
        QCOMPARE(team->Members, members);
    }
}

// 70 bots on one model give its view-weapon line once; a line the user added by hand stays; the add-on's
// table of 64 models is never overrun, and what does not fit is reported.
void BotsCfgTest::viewWeaponSectionKeepsHandLinesAndFits() {
    BotsRig rig;
    // The file's own "male" line duplicates a stock model, and "# mine:" is a comment kept as part
    // of the hand lines.
    rig.open("[bots]\r\n[teams]\r\n[view weapons]\r\n\"male\"\r\n# mine:\r\n\"hand\"\r\n\"brute\"\r\n");
    Main_Form& form = rig.f();
    form.BotRoster.clear();
    for (int i = 0; i < 70; ++i)
        form.BotRoster.push_back(bot(QStringLiteral("B%1").arg(i), "brute", "red"));
    form.BotRoster.emplace_back();
    QVERIFY(Save_Eraser_Bots(form, -1).ok());
    // "male" is not written twice, the comment and "hand" stay, and 70 brute bots still give one
    // "brute" line.
    QVERIFY(rig.cfg().endsWith("[teams]\r\n" + StockViewWeapons + "# mine:\r\n\"hand\"\r\n\"brute\"\r\n"));
    QCOMPARE(rig.dialogs.calls.size(), 0);

    // 70 models with view weapons: the stock three, "hand" and "brute" come first, 59 more fit.
    form.BotRoster.clear();
    for (int i = 0; i < 70; ++i) {
        // Two-digit names, m00 to m69, so that the saved order can be checked by name.
        const QString model = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        rig.addModel(model, {QStringLiteral("s")});
        rig.drive.write(
            rig.game + QStringLiteral("\\baseq2\\players\\") + model + QStringLiteral("\\w_bfg.md2"), "IDP2");
        form.BotRoster.push_back(bot(QStringLiteral("B%1").arg(i), model, "s"));
    }
    form.BotRoster.emplace_back();
    QVERIFY(Save_Eraser_Bots(form, -1).ok());
    const QByteArray written = rig.cfg();
    // 16 is the length of "[view weapons]\r\n", so `section` starts at the first model line.
    const QByteArray section = written.mid(written.indexOf("[view weapons]\r\n") + 16);
    // Each model line holds two quotes and "# mine:" holds none, so this counts exactly the 64
    // models written.
    QCOMPARE(section.count("\""), 2 * MaxViewWeaponModels);
    // Five lines come before the new ones (three stock, "hand", "brute"), so 59 fit, m00 to m58.
    QVERIFY(section.endsWith("\"m57\"\r\n\"m58\"\r\n"));
    const auto messages = rig.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("View Weapon Models"));
    // The 11 models that no longer fit, m59 to m69, are named in one message.
    QCOMPARE(messages[0].text,
             QStringLiteral(
                 "The add-on keeps at most 64 view-weapon models, so C:\\Quake2\\eraser\\bots.cfg lists "
                 "these models no more:\r\n\r\nm59\r\nm60\r\nm61\r\nm62\r\nm63\r\nm64\r\nm65\r\nm66\r\n"
                 "m67\r\nm68\r\nm69"));
}

void BotsCfgTest::unreadableFileLeavesNoRoster() {
    BotsRig rig;
    rig.open(workedFile());
    // A folder where bots.cfg is no file cannot be read, and what was loaded before does not stay.
    const QString other = QStringLiteral("C:\\Other");
    makeGameFolder(rig.drive, other);
    // A folder standing where bots.cfg should be makes the file unreadable.
    rig.drive.mkdir(rig.cfgPath(other));
    rig.pointAt(other);
    QVERIFY(!Get_Eraser_Bots(rig.f()).ok());
    QCOMPARE(rig.f().BotCfg_List.count(), 0);
    // On a failed load the roster is left empty, with no spare entry, and RosterDir is cleared.
    QVERIFY(rig.f().BotRoster.empty());
    QCOMPARE(rig.f().RosterDir, QString());
    QCOMPARE(rig.dialogs.messages().size(), 1);
    QCOMPARE(rig.dialogs.messages()[0].title, QStringLiteral("Unreadable Bot File"));
    QVERIFY(rig.dialogs.messages()[0].text.contains(rig.cfgPath(other)));
}

void BotsCfgTest::addonReadsEveryFileWeWrite_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<BotRecord>>("edits");
    QTest::addColumn<QStringList>("viewWeapons");
    QTest::newRow("worked file") << workedFile() << QList<BotRecord>{} << QStringList{"brute"};
    QTest::newRow("stock-like file") << StockLikeFile << QList<BotRecord>{} << QStringList{};
    QTest::newRow("fields that fill their columns")
        << workedFile()
        << QList<BotRecord>{bot("ABCDEFGHIJKLM", "brute", "abcdefghijklm", {9, 0, 1, 0, 1, 1, 999}),
                            bot("Z", "cyborg", "abcdefghijklmnopqrstu", {0, 0, 0, 0, 0, 0, 0})}
        << QStringList{"brute"};
}

void BotsCfgTest::addonReadsEveryFileWeWrite() {
    QFETCH(QByteArray, file);
    QFETCH(QList<BotRecord>, edits);
    QFETCH(QStringList, viewWeapons);
    BotsRig rig;
    rig.open(file);
    Main_Form& form = rig.f();
    for (const BotRecord& edit : edits) {
        form.BotRoster.back() = edit;
        QVERIFY(Save_Eraser_Bots(form, 0).ok());
        rig.load();
    }
    QVERIFY(Save_Eraser_Bots(form, -1).ok());
    // readAsAddon is the separate reader: an empty error means every token was accepted.
    const AddonView seen = readAsAddon(rig.cfg());
    const AddonView expected = expectedView(form, viewWeapons);
    QCOMPARE(seen.error, QString());
    // Sizes are checked first, so the loop below never indexes past the expected list.
    QCOMPARE(seen.bots.size(), expected.bots.size());
    for (qsizetype i = 0; i < seen.bots.size(); ++i) {
        QCOMPARE(seen.bots[i].name, expected.bots[i].name);
        QCOMPARE(seen.bots[i].modelSkin, expected.bots[i].modelSkin);
        QCOMPARE(seen.bots[i].numbers, expected.bots[i].numbers);
    }
    QCOMPARE(seen.teams, expected.teams);
    QCOMPARE(seen.viewWeapons, expected.viewWeapons);
}

QTEST_GUILESS_MAIN(BotsCfgTest)
#include "tst_bots_cfg.moc"
