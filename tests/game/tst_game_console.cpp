/*
 * Tests how text turns into game console commands, and the writers that must survive that.
 * readConsoleText splits console text into commands of words and lists discarded lines with their
 * reasons, taking an optional cvar lookup for "$" expansion. consoleWord writes a name in a form
 * that reads back intact, or reports the character or limit that prevents it. readEngineArguments
 * and enginePieceFault cover the engine command line built from "+" pieces, and readBatchLine
 * covers how a command-prompt batch line splits into commands. wordForms feeds each written form
 * back through readConsoleText, so writer and reader are checked against each other.
 */
#include "Game_Console.h"

#include <QtTest>

using game::ConsoleCommand;
using Commands = QList<ConsoleCommand>;
// Both list types must be registered to be used as test data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Commands)
Q_DECLARE_METATYPE(QList<game::LinePiece>)

class GameConsoleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void consoleLines_data();
    void consoleLines();
    void discardedLines_data();
    void discardedLines();
    void variablesExpandOutsideQuotes();
    void wordLimits();
    void wordForms_data();
    void wordForms();
    void engineCommandLine_data();
    void engineCommandLine();
    void engineArgumentLimits();
    void pieceFaults_data();
    void pieceFaults();
    void batchLines_data();
    void batchLines();
};

namespace {
// Builds an expected command word by word from UTF-8 literals, so rows with accented names compare
// as the reader produces them.
ConsoleCommand words(std::initializer_list<const char*> list) {
    ConsoleCommand out;
    for (const char* word : list)
        out.append(QString::fromUtf8(word));
    return out;
}
} // namespace

void GameConsoleTest::consoleLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commands>("commands");
    QTest::newRow("plain words") << "sv bots Alpha Bravo"
                                 << Commands{words({"sv", "bots", "Alpha", "Bravo"})};
    QTest::newRow("semicolon ends a command")
        << "join Blue;quit" << Commands{words({"join", "Blue"}), words({"quit"})};
    QTest::newRow("semicolon kept in quotes")
        << "sv bots \"Renée\" \"Bob;quit\"" << Commands{words({"sv", "bots", "Renée", "Bob;quit"})};
    QTest::newRow("blank splits a name") << "join Red Dragons" << Commands{words({"join", "Red", "Dragons"})};
    QTest::newRow("quoted blank kept") << "join \"Red Dragons\"" << Commands{words({"join", "Red Dragons"})};
    // An unquoted character above 127 both ends the word and is dropped, so "Renée" reads as "Ren"
    // and "e".
    QTest::newRow("byte above 127 splits bare")
        << "sv bots Renée" << Commands{words({"sv", "bots", "Ren", "e"})};
    QTest::newRow("tilde is an ordinary character")
        << "sv bots Detroit~2098" << Commands{words({"sv", "bots", "Detroit~2098"})};
    // "//" starts a comment only at the start of a word; the next row shows it kept inside one.
    QTest::newRow("comment at a word start") << "sv bots A //B C" << Commands{words({"sv", "bots", "A"})};
    QTest::newRow("slashes inside a word") << "sv bots A//B" << Commands{words({"sv", "bots", "A//B"})};
    QTest::newRow("comment kept in quotes") << "sv bots \"//B\"" << Commands{words({"sv", "bots", "//B"})};
    // Without a cvar lookup, "$Money" expands to nothing, leaving "Cash".
    QTest::newRow("dollar expands outside quotes")
        << "sv bots Cash$Money" << Commands{words({"sv", "bots", "Cash"})};
    QTest::newRow("dollar kept in quotes")
        << "sv bots \"Cash$Money\"" << Commands{words({"sv", "bots", "Cash$Money"})};
    // A CR LF ending ends the line like a bare LF and leaves no "\r" in the last word.
    QTest::newRow("line ends") << "cmd lag 0\r\nsv teams A B\r\n"
                               << Commands{words({"cmd", "lag", "0"}), words({"sv", "teams", "A", "B"})};
    // Empty lines and commands made only of blanks or semicolons produce no command and no
    // discard.
    QTest::newRow("blank lines run nothing") << "\n\n ; ;\n" << Commands{};
    // A quote inside a bare word is kept as a character but still pairs with the next quote, so
    // the semicolon between them does not end the command.
    QTest::newRow("quote inside a bare word pairs for the semicolon")
        << "say a\"b;c\" d" << Commands{words({"say", "a\"b;c\"", "d"})};
    // A closing quote ends the word, so text joined to it starts a new word.
    QTest::newRow("quoted word joined to the next") << "say \"ab\"cd" << Commands{words({"say", "ab", "cd"})};
}

void GameConsoleTest::consoleLines() {
    QFETCH(QString, text);
    QFETCH(Commands, commands);
    // No cvar lookup is passed here, and none of these rows may discard a line.
    const auto reading = game::readConsoleText(text);
    QCOMPARE(reading.commands, commands);
    QVERIFY(reading.discarded.isEmpty());
}

void GameConsoleTest::discardedLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commands>("commands");
    QTest::addColumn<QString>("reason");
    // Only the line with the unmatched quote is discarded; the next line still runs.
    QTest::newRow("unmatched quote") << "sv bots \"Bob\ncmd lag 0" << Commands{words({"cmd", "lag", "0"})}
                                     << "Line has unmatched quote, discarded.";
    // Three quotes leave one unmatched, so the whole line is dropped, not just the name.
    QTest::newRow("name holding a quote")
        << "sv bots \"a\"b\"" << Commands{} << "Line has unmatched quote, discarded.";
    // "say " plus 1100 characters is 1104, past the 1024 the console accepts.
    QTest::newRow("too long after expansion") << QStringLiteral("say %1").arg(QString(1100, u'x'))
                                              << Commands{} << "Line exceeded 1024 chars, discarded.";
}

void GameConsoleTest::discardedLines() {
    QFETCH(QString, text);
    QFETCH(Commands, commands);
    QFETCH(QString, reason);
    const auto reading = game::readConsoleText(text);
    QCOMPARE(reading.commands, commands);
    QCOMPARE(reading.discarded.size(), 1);
    QCOMPARE(reading.discarded.first().reason, reason);
}

void GameConsoleTest::variablesExpandOutsideQuotes() {
    // The lookup answers only for "Games\Quake2", which shows the variable name after "$" running
    // on through the backslash to the end of the word.
    const auto cvar = [](const QString& name) {
        return name == QLatin1String("Games\\Quake2") ? QStringLiteral("X") : QString();
    };
    QCOMPARE(game::readConsoleText(QStringLiteral("set basedir C:\\Cash$Games\\Quake2"), cvar).commands,
             Commands{words({"set", "basedir", "C:\\CashX"})});
    QCOMPARE(game::readConsoleText(QStringLiteral("set basedir \"C:\\Cash$Games\\Quake2\""), cvar).commands,
             Commands{words({"set", "basedir", "C:\\Cash$Games\\Quake2"})});
    // A value that holds "$" again is expanded again, up to the console's loop guard.
    const auto loop = [](const QString&) { return QStringLiteral("$a"); };
    // Every lookup returns "$a" again, so expansion never settles and the line is discarded by the
    // loop guard.
    const auto reading = game::readConsoleText(QStringLiteral("echo $a"), loop);
    QVERIFY(reading.commands.isEmpty());
    QCOMPARE(reading.discarded.first().reason, QStringLiteral("Macro expansion loop, discarded."));
}

void GameConsoleTest::wordLimits() {
    // A bare word of 128 characters reaches the game empty; a quoted one is cut to 127.
    const QString long128(128, u'a');
    QCOMPARE(game::readConsoleText(QStringLiteral("say ") + long128).commands,
             (Commands{QStringList{QStringLiteral("say"), QString()}}));
    QCOMPARE(game::readConsoleText(QStringLiteral("say \"%1\"").arg(long128)).commands,
             (Commands{QStringList{QStringLiteral("say"), QString(127, u'a')}}));
    QCOMPARE(game::readConsoleText(QStringLiteral("say ") + QString(127, u'a')).commands,
             (Commands{QStringList{QStringLiteral("say"), QString(127, u'a')}}));
    // Words past the 80th are dropped.
    QStringList many{QStringLiteral("sv"), QStringLiteral("bots")};
    // Two words plus 100 more make 102; only the first 80 survive.
    for (int i = 0; i < 100; ++i)
        many.append(QStringLiteral("b%1").arg(i));
    const auto read = game::readConsoleText(many.join(u' ')).commands;
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first(), many.mid(0, 80));
}

void GameConsoleTest::wordForms_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("form"); // "" when none reads intact
    QTest::addColumn<QString>("fault");
    QTest::newRow("plain") << "Alpha"
                           << "Alpha"
                           << "";
    QTest::newRow("blank") << "Red Dragons"
                           << "\"Red Dragons\""
                           << "";
    QTest::newRow("semicolon") << "Blue;quit"
                               << "\"Blue;quit\""
                               << "";
    QTest::newRow("dollar") << "Cash$Money"
                            << "\"Cash$Money\""
                            << "";
    // A trailing "$" has no name after it, so it needs no quoting to read back intact.
    QTest::newRow("dollar at the end") << "Cash$"
                                       << "Cash$"
                                       << "";
    QTest::newRow("comment") << "//x"
                             << "\"//x\""
                             << "";
    QTest::newRow("accent") << "Renée"
                            << "\"Renée\""
                            << "";
    // The tilde is ordinary for the console, so it needs no quotes.
    QTest::newRow("tilde") << "A~B"
                           << "A~B"
                           << "";
    // No form can carry a quote or a line break; the fault gives the offending character itself.
    QTest::newRow("quote") << "Bob\"s"
                           << ""
                           << "\"";
    QTest::newRow("line break") << "a\nb"
                                << ""
                                << "\n";
    QTest::newRow("empty") << ""
                           << ""
                           << "an empty name";
    // One character over the 127 a quoted word keeps, as wordLimits shows.
    QTest::newRow("too long") << QString(128, u'x') << ""
                              << "more than 127 characters";
}

void GameConsoleTest::wordForms() {
    QFETCH(QString, word);
    QFETCH(QString, form);
    QFETCH(QString, fault);
    QString why;
    // consoleWord returns an empty optional when no form reads back intact, and fills why with the
    // fault; why stays empty when a form exists.
    const auto written = game::consoleWord(word, &why);
    QCOMPARE(written.value_or(QString()), form);
    QCOMPARE(why, fault);
    // Round trip: the written form after "join" must read back as exactly the original name.
    if (written)
        QCOMPARE(game::readConsoleText(QStringLiteral("join ") + *written).commands,
                 (Commands{QStringList{QStringLiteral("join"), word}}));
}

void GameConsoleTest::engineCommandLine_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<Commands>("commands");
    // "+set" pieces run first, in their order, and the other pieces follow, so "map" comes last
    // here.
    QTest::newRow("set first, then the others")
        << "+set basedir C:\\Quake2 +map q2dm1 +set game eraser"
        << Commands{words({"set", "basedir", "C:\\Quake2"}), words({"set", "game", "eraser"}),
                    words({"map", "q2dm1"})};
    // The semicolon ends the "set" command, and "Co\Quake2" runs as a command of its own.
    QTest::newRow("basedir with a semicolon")
        << "+set basedir C:\\Games;Co\\Quake2 +map q2dm1"
        << Commands{words({"set", "basedir", "C:\\Games"}), words({"Co\\Quake2"}), words({"map", "q2dm1"})};
    // "$Games\Quake2" expands to nothing, so the folder is cut at "C:\Cash".
    QTest::newRow("basedir with a dollar")
        << "+set basedir C:\\Cash$Games\\Quake2" << Commands{words({"set", "basedir", "C:\\Cash"})};
    // The blank ends the value at "C:\Program"; the words after it appear in no command.
    QTest::newRow("basedir with a blank")
        << "+set basedir C:\\Program Files\\Quake2 +map q2dm1"
        << Commands{words({"set", "basedir", "C:\\Program"}), words({"map", "q2dm1"})};
    // The quote reaches the console unpaired, which discards the command.
    QTest::newRow("quotes do not group") << "+set basedir \"C:\\My Games\"" << Commands{};
    // A map code containing " +" becomes a separate "+" piece and so runs its own command.
    QTest::newRow("map code carrying a command")
        << "+map q2dm1 +exec evil" << Commands{words({"map", "q2dm1"}), words({"exec", "evil"})};
    QTest::newRow("map code with a semicolon")
        << "+map q2dm1;quit" << Commands{words({"map", "q2dm1"}), words({"quit"})};
    // A minus ends the "+" piece, so "-dm1" is dropped and the map code is only "q2".
    QTest::newRow("minus ends a piece")
        << "+map q2-dm1 +timelimit 10" << Commands{words({"map", "q2"}), words({"timelimit", "10"})};
    // As in the console, a character above 127 splits the word and is dropped.
    QTest::newRow("accent splits") << "+map q2dmé1" << Commands{words({"map", "q2dm", "1"})};
    // "+set" takes two arguments; the third joins the "+" piece before it once the "+set" is blanked.
    QTest::newRow("split set value runs on the piece before")
        << "+map q2dm1 +set bot_num 1 2 +dmflags 0"
        << Commands{words({"set", "bot_num", "1"}), words({"map", "q2dm1", "2"}), words({"dmflags", "0"})};
    // From a minus up to the next "+", everything is dropped, so "fraglimit" is left with no
    // value.
    QTest::newRow("text after a minus is dropped up to the next plus")
        << "+fraglimit -1 junk +map q2dm1" << Commands{words({"fraglimit"}), words({"map", "q2dm1"})};
}

void GameConsoleTest::engineCommandLine() {
    QFETCH(QString, arguments);
    QFETCH(Commands, commands);
    QCOMPARE(game::readEngineArguments(arguments).commands, commands);
}

void GameConsoleTest::engineArgumentLimits() {
    // An argument of 128 characters reaches the engine empty.
    const QString longDir = QStringLiteral("C:\\") + QString(125, u'd');
    auto reading =
        game::readEngineArguments(QStringLiteral("+set basedir ") + longDir + QStringLiteral(" +map a"));
    QCOMPARE(reading.arguments.at(2), QString());
    QCOMPARE(reading.commands,
             (Commands{QStringList{QStringLiteral("set"), QStringLiteral("basedir")}, words({"map", "a"})}));
    // Past 49 arguments the words are lost.
    QStringList many;
    // 30 pieces of two words make 60 arguments; the first 49 are kept and the remaining 11 are
    // reported lost, in order.
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("+set") << QStringLiteral("v%1").arg(i);
    reading = game::readEngineArguments(many.join(u' '));
    QCOMPARE(reading.arguments.size(), 49);
    QCOMPARE(reading.lost, many.mid(49));
}

// enginePieceFault finds the first piece that would not reach the engine intact. It returns its
// index, its value and the offending character or limit; the rows expect -1 and empty strings when
// nothing is wrong.
void GameConsoleTest::pieceFaults_data() {
    using game::LinePiece;
    QTest::addColumn<QList<LinePiece>>("pieces");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fault");
    const LinePiece game{QStringLiteral("+set"), {QStringLiteral("game"), QStringLiteral("eraser")}};
    const auto map = [](const char* code) {
        return LinePiece{QStringLiteral("+map"), {QString::fromUtf8(code)}};
    };
    const auto basedir = [](const char* dir) {
        return LinePiece{QStringLiteral("+set"), {QStringLiteral("basedir"), QString::fromUtf8(dir)}};
    };
    QTest::newRow("intact") << QList<LinePiece>{basedir("C:\\Quake2"), game, map("q2dm1")} << -1 << ""
                            << "";
    // The folder's semicolon would split the set command, as engineCommandLine shows, so piece 0
    // is reported with ";".
    QTest::newRow("folder with a semicolon")
        << QList<LinePiece>{basedir("C:\\Games;Co\\Quake2"), game, map("q2dm1")} << 0
        << "C:\\Games;Co\\Quake2"
        << ";";
    QTest::newRow("folder with a dollar")
        << QList<LinePiece>{basedir("C:\\Cash$Games\\Quake2"), map("q2dm1")} << 0 << "C:\\Cash$Games\\Quake2"
        << "$";
    QTest::newRow("folder with a blank")
        << QList<LinePiece>{basedir("C:\\My Games"), map("q2dm1")} << 0 << "C:\\My Games"
        << " ";
    QTest::newRow("map code carrying a command")
        << QList<LinePiece>{game, map("q2dm1 +exec evil")} << 1 << "q2dm1 +exec evil"
        << " ";
    // A minus in the map code would end its piece early, so the fault is "-".
    QTest::newRow("map code with a minus") << QList<LinePiece>{game, map("q2-dm1")} << 1 << "q2-dm1"
                                           << "-";
    // 17 "+set" pieces are 51 arguments: the last one's name and value never reach the engine.
    QList<LinePiece> many;
    for (int i = 0; i < 17; ++i)
        many.append(LinePiece{QStringLiteral("+set"), {QStringLiteral("v%1").arg(i), QStringLiteral("1")}});
    // Piece 16 covers arguments 48 to 50, so only its "+set" fits within 49. The reported value
    // joins the whole piece.
    QTest::newRow("past the argument limit") << many << 16 << "+set v16 1"
                                             << "more than 49 arguments";
}

void GameConsoleTest::pieceFaults() {
    using game::LinePiece;
    QFETCH(QList<LinePiece>, pieces);
    QFETCH(int, piece);
    QFETCH(QString, value);
    QFETCH(QString, fault);
    const auto found = game::enginePieceFault(pieces);
    // found behaves as an optional; the -1 and empty strings stand for "no fault" in the expected
    // columns.
    QCOMPARE(found ? found->piece : -1, piece);
    QCOMPARE(found ? found->value : QString(), value);
    QCOMPARE(found ? found->fault : QString(), fault);
}

void GameConsoleTest::batchLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("plain") << "quake2.exe +map q2dm1" << QStringList{"quake2.exe +map q2dm1"};
    // An unquoted "&" splits the line into two commands; "^&" keeps it literal, and so do quotes.
    QTest::newRow("ampersand runs a second command")
        << "quake2.exe +map a&calc" << QStringList{"quake2.exe +map a", "calc"};
    QTest::newRow("escaped ampersand") << "quake2.exe +map a^&calc" << QStringList{"quake2.exe +map a&calc"};
    QTest::newRow("quoted ampersand") << "cd \"C:\\A&B\"" << QStringList{"cd \"C:\\A&B\""};
    // "%%" gives one "%", and "%PATH%" expands to nothing in this reader, leaving "cd C:\x".
    QTest::newRow("doubled percent") << "cd C:\\100%%" << QStringList{"cd C:\\100%"};
    QTest::newRow("variable") << "cd C:\\%PATH%x" << QStringList{"cd C:\\x"};
    // The redirection target comes out as a separate string after the command text before ">".
    QTest::newRow("redirection") << "quake2.exe >out" << QStringList{"quake2.exe ", "out"};
}

void GameConsoleTest::batchLines() {
    QFETCH(QString, line);
    QFETCH(QStringList, commands);
    QCOMPARE(game::readBatchLine(line), commands);
}

// Same GUI-less test main as the other suite; the .moc include is required for the Q_OBJECT class
// in this .cpp.
QTEST_GUILESS_MAIN(GameConsoleTest)
#include "tst_game_console.moc"
