/*
 * Tests the readers of the add-on's text files: readBotsCfg for bots.cfg (bots, teams, view-weapon
 * models), readChatTxt and spokenPhrases for chat categories, readMapsTxt and mapsTxtProblems for
 * the map rotation, and favouriteWeaponName for weapon codes. Each test feeds a QStringList of
 * lines and compares the parsed records with the reading's problems. Each problem carries a
 * zero-based line, an Outcome of Stops or Differs, and a text. The problems helper flattens that
 * list into "line: stops|differs: text" strings, so a whole expected list can be compared exactly,
 * order included. The data-driven tests use Qt Test _data rows, fetched by column name.
 */
#include "Addon_Files.h"

#include <QtTest>

using game::Outcome;
using Numbers = std::array<int, 7>;
// Registers the seven-int array with QMetaType so addColumn<Numbers> and QFETCH can carry it
// through the test data table.
Q_DECLARE_METATYPE(Numbers)

class AddonFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void botLines_data();
    void botLines();
    void stockLayout();
    void linesTheGameStopsOn_data();
    void linesTheGameStopsOn();
    void teamLimits();
    void viewWeaponLimits();
    void weaponNames_data();
    void weaponNames();
    void chatCategories();
    void chatLimits();
    void rotation();
    void rotationLimits();
};

namespace {
// QString::split keeps empty parts, so text ending in "\n" yields a trailing empty line, which the
// readers then see as a blank last line.
QStringList lines(const char* text) {
    return QString::fromUtf8(text).split(u'\n');
}

// The problems of a reading as "line: outcome: text", for exact comparison.
QStringList problems(const QList<game::AddonProblem>& list) {
    QStringList out;
    for (const auto& p : list)
        out.append(QStringLiteral("%1: %2: %3")
                       .arg(p.line + 1)
                       .arg(p.outcome == Outcome::Stops ? QStringLiteral("stops") : QStringLiteral("differs"))
                       .arg(p.text));
    return out;
}
} // namespace

void AddonFilesTest::botLines_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<Numbers>("numbers");
    QTest::addColumn<QStringList>("problems");
    // The seven numbers after the quoted name and model/skin fill Numbers in the order they appear
    // on the line.
    QTest::newRow("plain") << "[bots]\n\"Grunt\"  \"male/grunt\"  4 3 2 7 1 1 400"
                           << "Grunt"
                           << "male/grunt" << Numbers{4, 3, 2, 7, 1, 1, 400} << QStringList{};
    QTest::newRow("without a [bots] line") << "\"Grunt\" \"male/grunt\" 4 3 2 7 1 1 400"
                                           << "Grunt"
                                           << "male/grunt" << Numbers{4, 3, 2, 7, 1, 1, 400} << QStringList{};
    QTest::newRow("blanks in the name, tabs between")
        << "\"Detroit 2098\"\t\"cyborg/ps9000\"\t4 4 4 7 0 0\t100"
        << "Detroit 2098"
        << "cyborg/ps9000" << Numbers{4, 4, 4, 7, 0, 0, 100} << QStringList{};
    // Numbers are read with C-style base prefixes: 010 gives 8, 0x1F gives 31 and 0100 gives 64,
    // and a leading minus is accepted.
    QTest::newRow("octal and hexadecimal")
        << "\"A\" \"male/grunt\" 010 0x1F -2 07 0 0 0100"
        << "A"
        << "male/grunt" << Numbers{8, 31, -2, 7, 0, 0, 64} << QStringList{};
    // The character after the closing quote of the model and skin is read unseen.
    QTest::newRow("numbers joined to the skin")
        << "\"Kid\" \"female/abcdefghijkl\"2 2 2 3 0 0 100\n\"Next\" \"male/grunt\" 1 1 1 2 0 0 0"
        << "Kid"
        << "female/abcdefghijkl" << Numbers{2, 2, 3, 0, 0, 100, 0}
        << QStringList{
               "1: differs: The add-on does not find seven numbers after the model and skin of \"Kid\": "
               "the bot plays with other values than its line gives."};
    // "08" is read as octal, which stops before the 8, so it gives 0. The 8 then starts the next
    // number, shifting every value one place, and 100 is never read: 0 8 1 1 1 0 0.
    QTest::newRow("a digit an octal number cannot hold")
        << "\"A\" \"male/grunt\" 08 1 1 1 0 0 100"
        << "A"
        << "male/grunt" << Numbers{0, 8, 1, 1, 1, 0, 0}
        << QStringList{"1: differs: The add-on reads the numbers of \"A\" before \"100\": the bot plays with "
                       "other values than its line gives."};
    // The values come out as the file means them, but the reader still reports "differs" because
    // the add-on takes them from the next line.
    QTest::newRow("numbers over two lines")
        << "\"A\" \"male/grunt\" 1 2 3\n4 0 0 100"
        << "A"
        << "male/grunt" << Numbers{1, 2, 3, 4, 0, 0, 100}
        << QStringList{"1: differs: The add-on reads the numbers of \"A\" "
                       "from more than this line: the bot plays with other "
                       "values than its line gives."};
}

void AddonFilesTest::botLines() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, skin);
    QFETCH(Numbers, numbers);
    QFETCH(QStringList, problems);
    // Only the first bot of each row is checked; a second line in the file matters only for how
    // the first one's numbers are read.
    const auto reading = game::readBotsCfg(file.split(u'\n'));
    // Guards the first() calls below, which would be undefined on an empty list.
    QVERIFY(!reading.bots.isEmpty());
    QCOMPARE(reading.bots.first().name, name);
    QCOMPARE(reading.bots.first().skin, skin);
    QCOMPARE(reading.bots.first().numbers, numbers);
    QCOMPARE(::problems(reading.problems), problems);
}

void AddonFilesTest::stockLayout() {
    // The layout of the add-on's own file: comments with brackets and quotes, the three sections, a bot named
    // like the add-on's own, teams with and without members.
    const auto reading =
        game::readBotsCfg(lines("# Eraser Configuration file\n"
                                "#    + Individual bots can be added using \"bot_name <name>\"\n"
                                "#    1) Firing Accuracy (1[shoot for luck] - 5[THRESH])\n"
                                "[bots]\n"
                                "# Cyborgs\n"
                                "\"ONI911\"\t   \"cyborg/oni911\"\t4 3 3 8 0 1\t100\n"
                                "\"Eraser\"       \"male/razor\"  5 0 5 8 1 0 50\n"
                                "\"Cipher\"       \"male/cipher\"        2 2 5 8 0 0\t200\n"
                                "\n"
                                "[teams]\n"
                                "# \"TeamName\" \"Abbrev\" \"model/skin\" [\"Bot\" ...]\n"
                                "\"Red Dragons\" \"RD\" \"male/grunt\" [\"Cipher\" \"ONI911\"]\n"
                                "\"Loners\"  \"LN\"   \"female/jezebel\" []\n"
                                "\n"
                                "[view weapons]\n"
                                "\"male\"\n"
                                "\"cyborg\"\n"));
    // All three bot lines are kept. The one named like the add-on's own bot is flagged ignored
    // rather than dropped.
    QCOMPARE(reading.bots.size(), 3);
    QCOMPARE(reading.bots[1].name, QStringLiteral("Eraser"));
    QVERIFY(reading.bots[1].ignored);
    // Cipher's line is index 7, counting from zero: three comment lines, "[bots]", "# Cyborgs",
    // ONI911, then Eraser at 6.
    QCOMPARE(reading.bots[2].line, 7);
    QCOMPARE(reading.teams.size(), 2);
    QCOMPARE(reading.teams[0].name, QStringLiteral("Red Dragons"));
    QCOMPARE(reading.teams[0].abbreviation, QStringLiteral("RD"));
    QCOMPARE(reading.teams[0].members, (QStringList{QStringLiteral("Cipher"), QStringLiteral("ONI911")}));
    // An empty "[]" gives an empty member list and, as checked below, no problem.
    QCOMPARE(reading.teams[1].members, QStringList{});
    QCOMPARE(reading.viewWeaponModels, (QStringList{QStringLiteral("male"), QStringLiteral("cyborg")}));
    QCOMPARE(::problems(reading.problems), QStringList{});
    // A stopLine of -1 means no line of this file stops the game; the tests that stop expect a
    // line index of 0 or more.
    QCOMPARE(reading.stopLine, -1);
    // With view weapons off the add-on stops reading at their section.
    QCOMPARE(game::readBotsCfg(lines("[view weapons]\n\"male\""), false).viewWeaponModels, QStringList{});
}

void AddonFilesTest::linesTheGameStopsOn_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("bots"); // bots read, those after the stop included
    QTest::newRow("name runs off its line")
        << "\"A\" \"male/grunt\" 1 1 1 2 0 0 0\n\"Bob\n\"C\" \"male/grunt\" 1 1 1 2 0 0 0"
        << QStringList{"2: stops: The add-on stops the game on this line: \"Error in BOTS.CFG: Invalid BOT "
                       "(#2)\"."}
        << 2;
    QTest::newRow("no model and skin")
        << "\"A\"\n"
        << QStringList{"1: stops: The add-on stops the game on this line: \"Error "
                       "in BOTS.CFG: Invalid BOT (#1)\"."}
        << 0;
    // Blue's line has no "[" and nothing follows it but an empty line, so the stop is reported on
    // Blue's own line, 3.
    QTest::newRow("last team without members")
        << "[teams]\n\"Red\" \"R\" \"male/grunt\" [\"A\"]\n\"Blue\" \"B\" \"male/grunt\"\n"
        << QStringList{"3: stops: The add-on stops the game: \"Bot team \"Blue\"doesn't have bot list\"."}
        << 0;
    QTest::newRow("team without members before the view weapons")
        << "[teams]\n\"Blue\" \"B\" \"male/grunt\"\n[view weapons]\n\"male\"\n"
        << QStringList{"2: stops: The team \"Blue\" has no members on its line: the add-on takes the next "
                       "\"[\" "
                       "of the file, on line 3, for the start of its members.",
                       "2: stops: The add-on stops the game: \"Bot team \"Blue\"doesn't have bot list\"."}
        << 0;
}

void AddonFilesTest::linesTheGameStopsOn() {
    QFETCH(QString, file);
    QFETCH(QStringList, problems);
    QFETCH(int, bots);
    const auto reading = game::readBotsCfg(file.split(u'\n'));
    QCOMPARE(::problems(reading.problems), problems);
    QCOMPARE(reading.bots.size(), bots);
    // Every row must record where the game stops, as a non-negative line index.
    QVERIFY(reading.stopLine >= 0);
}

// 33 members, B0 to B32, are listed on one team line; only 32 are kept and the overflow is
// reported as a stop.
void AddonFilesTest::teamLimits() {
    QStringList members;
    for (int i = 0; i < 33; ++i)
        members.append(QStringLiteral("\"B%1\"").arg(i));
    auto reading =
        game::readBotsCfg({QStringLiteral("[teams]"),
                           QStringLiteral("\"Horde\" \"H\" \"male/grunt\" [%1]").arg(members.join(u' '))});
    QCOMPARE(reading.teams.first().members.size(), 32);
    QCOMPARE(::problems(reading.problems).first(),
             QStringLiteral(
                 "2: stops: The team \"Horde\" lists more than 32 members: the add-on reads the rest of "
                 "its line as other teams."));

    QStringList file{QStringLiteral("[teams]")};
    for (int i = 0; i < 65; ++i)
        file.append(QStringLiteral("\"T%1\" \"T\" \"male/grunt\" [\"A\"]").arg(i));
    reading = game::readBotsCfg(file);
    QCOMPARE(reading.teams.size(), 64);
    QCOMPARE(
        ::problems(reading.problems),
        QStringList{"65: stops: The add-on reads no more of bots.cfg after its 64th team: the lines after "
                    "this one are not read."});
    // With 64 teams and no line after the 64th, the limit is not reached and no problem is
    // reported.
    file.removeLast();
    QCOMPARE(game::readBotsCfg(file).problems.size(), 0);
}

void AddonFilesTest::viewWeaponLimits() {
    QStringList file{QStringLiteral("[view weapons]")};
    for (int i = 0; i < 65; ++i)
        file.append(QStringLiteral("\"model%1\"").arg(i));
    auto reading = game::readBotsCfg(file);
    QCOMPARE(
        ::problems(reading.problems),
        QStringList{"66: stops: The add-on keeps at most 64 view-weapon models: \"model64\" overruns its "
                    "table."});
    // With view weapons off, the models are not read, so the count cannot overrun.
    QCOMPARE(game::readBotsCfg(file, false).problems.size(), 0);
    file.removeLast();
    QCOMPARE(game::readBotsCfg(file).problems.size(), 0);
}

// Each row maps a favourite-weapon code to the name the game plays, per these rows: 1 and 7 both
// give the rocket launcher, and codes outside 0 to 9 give an empty name.
void AddonFilesTest::weaponNames_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("1 plays as the rocket launcher") << 1 << "Rocket Launcher";
    QTest::newRow("7") << 7 << "Rocket Launcher";
    QTest::newRow("0") << 0 << "BFG10K";
    QTest::newRow("9") << 9 << "Hyper Blaster";
    QTest::newRow("10") << 10 << "";
    QTest::newRow("-1") << -1 << "";
}

void AddonFilesTest::weaponNames() {
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(game::favouriteWeaponName(code), name);
}

// Each of the 8 categories starts with a "- " header. An indented "#" line is skipped, a leading
// "12 " and a leading tab are stripped from phrases, and a category runs until the next header.
void AddonFilesTest::chatCategories() {
    QStringList file;
    for (int c = 0; c < 8; ++c) {
        file.append(QStringLiteral("- Category %1").arg(c));
        file.append(QStringLiteral("  # a comment"));
        file.append(QStringLiteral("12 %s is first"));
        file.append(QStringLiteral("\tsecond one"));
        file.append(QStringLiteral("Last, never said"));
    }
    const auto reading = game::readChatTxt(file);
    QCOMPARE(reading.categories.size(), 8);
    QCOMPARE(reading.categories[2].name, QStringLiteral("Category 2"));
    QCOMPARE(reading.categories[2].phrases,
             (QStringList{QStringLiteral("%s is first"), QStringLiteral("second one"),
                          QStringLiteral("Last, never said")}));
    // As these rows show, spokenPhrases leaves out a category's last phrase even though the
    // reading keeps it.
    QCOMPARE(game::spokenPhrases(reading.categories[2]),
             (QStringList{QStringLiteral("%s is first"), QStringLiteral("second one")}));
    QCOMPARE(reading.problems.size(), 0);
}

void AddonFilesTest::chatLimits() {
    QStringList file;
    for (int c = 0; c < 9; ++c) {
        file.append(QStringLiteral("-C%1").arg(c));
        for (int p = 0; p < (c == 0 || c == 7 ? 65 : 2); ++p)
            file.append(QStringLiteral("phrase %1").arg(p));
    }
    const auto reading = game::readChatTxt(file);
    // Overflow in C0 only displaces the next category's phrases, so it differs. Overflow in C7,
    // the last slot, and a ninth category both run past the table, so they stop.
    QCOMPARE(
        ::problems(reading.problems),
        (QStringList{"66: differs: The category \"C0\" holds more than 64 phrases: those after the 64th take "
                     "the places of the next category's phrases.",
                     "150: stops: The category \"C7\" holds more than 64 phrases: those after the 64th "
                     "overrun the add-on's table.",
                     "151: stops: The add-on keeps at most 8 chat categories: this one and those after it "
                     "overrun its table."}));
}

void AddonFilesTest::rotation() {
    // Names split on blanks, and "." and "#" inside a word split it too (base1.bsp#x gives three
    // names). A "#" that starts a word ends the line, and "/" stays in a name.
    const auto maps = game::readMapsTxt(lines("q2dm1 q2dm2\n# comment\nbase1.bsp#x\n  ctf/ctf1 # tail"));
    QStringList names;
    for (const auto& map : maps)
        names.append(map.Name);
    QCOMPARE(names, (QStringList{"q2dm1", "q2dm2", "base1", "bsp", "x", "ctf/ctf1"}));
}

void AddonFilesTest::rotationLimits() {
    // A slot holds 63 characters; 257 names, the first of 64 characters.
    QStringList file{QString(64, u'l') + QStringLiteral(" ") + QString(63, u'k')};
    for (int i = 2; i < 257; ++i)
        file.append(QStringLiteral("m%1").arg(i));
    const auto maps = game::readMapsTxt(file);
    // readMapsTxt returns a standard container, so its size is compared as size_t and its last map
    // taken with back().
    QCOMPARE(maps.size(), size_t(256));
    QCOMPARE(maps.back().Name, QStringLiteral("m255"));
    QCOMPARE(
        ::problems(game::mapsTxtProblems(file)),
        (QStringList{QStringLiteral("1: stops: The map name \"%1\" has 64 characters, and the add-on keeps "
                                    "at most 63: it overruns its table.")
                         .arg(QString(64, u'l')),
                     "256: differs: The add-on reads at most 256 maps: m256 and the maps after it are never "
                     "played."}));
    file.removeLast();
    // Shortening the first line to one 63-character name and dropping m256 leaves 1 + 254 = 255
    // maps, within both limits.
    file[0] = QString(63, u'l');
    QCOMPARE(game::readMapsTxt(file).size(), size_t(255));
    QCOMPARE(game::mapsTxtProblems(file).size(), 0);
}

// Builds a main() that runs the slots without a GUI application. The .moc include supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(AddonFilesTest)
#include "tst_addon_files.moc"
