/*
 * Tests the launch path of the form driven through LaunchRig: composing the game's command line
 * and the skarnhld.bat script, refusing values that would inject commands, choosing between a
 * batch launch under cmd and a direct launch through start, checking Wine drive letters against
 * the prefix, and following a started game through its log to the report at its end. Most tests
 * build their own LaunchRig, click the form's controls, then inspect the starts recorded by
 * RecordingProcessStarter and the messages and questions collected by the rig's dialogs. Only
 * wineProcessStarter runs a real process, a shell script started by the real WineProcessStarter.
 * Tests that set SKARNHOLD_RUNNER unset it again, so later tests get the default runner.
 */
#include "Command_Line.h"
#include "LaunchRig.h"
#include "Launching.h"
#include "WineProcessStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <sys/xattr.h>

using Start = RecordingProcessStarter::Start;
// Registering GameEnd and LaunchSetup as metatypes lets QTest data columns carry them, as
// quietEnds_data and injectedValuesAreRefused_data do.
Q_DECLARE_METATYPE(GameEnd)
using LaunchSetup = std::function<void(LaunchRig&)>;
// Each row of injectedValuesAreRefused carries a callback that changes one value after a clean
// composition, so a single test body checks every refused value.
Q_DECLARE_METATYPE(LaunchSetup)

namespace {

// The extended attribute Wine reads a file's DOS attributes from; empty when there is none.
QByteArray dosAttributes(const QString& hostPath) {
    // The value is not NUL-terminated, so only the returned length is used; when the value is
    // longer than the buffer, getxattr fails and the result is empty.
    char value[32] = {};
    // getxattr returns the value's length, or -1 with errno set; script reads errno afterwards to
    // tell a file system without attributes (ENOTSUP) from a missing attribute.
    const ssize_t n =
        ::getxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value, sizeof value);
    // On failure errno is left as getxattr set it, which the caller relies on.
    return n < 0 ? QByteArray() : QByteArray(value, int(n));
}

// Builds the exact bytes of a script: each line in Latin-1 followed by CR LF, the last line
// included, so {"a","b"} gives "a\r\nb\r\n" and an empty list gives no bytes.
QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

// Each slot builds its own LaunchRig, so written scripts, drive links, recorded starts and dialogs
// do not carry from one test to the next; the process environment is shared, though.
class TestLaunching : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // SKARNHOLD_RUNNER takes precedence over the stored runner (see the "environment first" row of
    // runner), so it is cleared once here and each test gets "wine" unless it sets a runner
    // itself.
    void initTestCase() { qunsetenv("SKARNHOLD_RUNNER"); }

    // Values typed or stored that would run commands: in cmd through a line break in skarnhld.bat, in the
    // game's console through a ";" in launcher.cfg or on the command line.
    void injectedValuesAreRefused_data() {
        // setup changes the rig; reason is the exact error compose() must return, and the text the
        // launch dialog shows after "Cannot start the game: ".
        QTest::addColumn<LaunchSetup>("setup");
        QTest::addColumn<QString>("reason");
        using Setup = LaunchSetup;
        // Builds the refusal for a numeric field, e.g. digits("Lag", "1;quit") gives: the value of
        // "Lag" must be a whole number in digits, not "1;quit".
        const auto digits = [](const char* key, const char* value) {
            return QStringLiteral("the value of \"%1\" must be a whole number in digits, not \"%2\"")
                .arg(QLatin1String(key), QString::fromUtf8(value));
        };
        // One refusal covers CR, LF and NUL. "1\nmd injected" is not digits either, yet the
        // expected text is this one, so the line-break rule takes precedence for such values.
        const auto lineBreak = [](const QString& what) {
            return what + QStringLiteral(" holds a line break (CR or LF) or a NUL character");
        };
        QTest::newRow("skill LF") << Setup([](LaunchRig& r) { r.f.BotSkill_Combo.setText("1\nmd injected"); })
                                  << lineBreak(QStringLiteral("the value of \"Skill\""));
        QTest::newRow("skill CR LF") << Setup([](LaunchRig& r) { r.f.BotSkill_Combo.setText("1\r\nmd x"); })
                                     << lineBreak(QStringLiteral("the value of \"Skill\""));
        // Skill also accepts "Auto", so its refusal names both forms; the ";" would separate two
        // console commands.
        QTest::newRow("skill console command")
            << Setup([](LaunchRig& r) { r.f.BotSkill_Combo.setText("1;exec evil"); })
            << QStringLiteral("the value of \"Skill\" must be a whole number in digits or \"Auto\", not "
                              "\"1;exec evil\"");
        // The match on "Auto" is case-sensitive: "auto" gets the same refusal as any other text.
        QTest::newRow("auto in lower case") << Setup([](LaunchRig& r) { r.f.BotSkill_Combo.setText("auto"); })
                                            << QStringLiteral("the value of \"Skill\" must be a whole number "
                                                              "in digits or \"Auto\", not \"auto\"");
        QTest::newRow("latency console command")
            << Setup([](LaunchRig& r) { r.f.Lag_Text.setText("1;quit"); }) << digits("Lag", "1;quit");
        // A non-ASCII letter before a digit is refused like any other non-digit, and the message
        // quotes the value as typed.
        QTest::newRow("latency in Windows-1252")
            << Setup([](LaunchRig& r) { r.f.Lag_Text.setText(QStringLiteral("\u00e92")); })
            << digits("Lag", "\u00e92");
        // A lone CR also counts as a line break, not only LF or CR LF; the message names the field
        // by its key, "DMBotEntities".
        QTest::newRow("bot count lone CR")
            << Setup([](LaunchRig& r) { r.f.DMBotNum_Combo.setText("2\rmd x"); })
            << lineBreak(QStringLiteral("the value of \"DMBotEntities\""));
        // TP_Option is switched on so that the team-play bot count enters the composition and is
        // checked.
        QTest::newRow("players per team") << Setup([](LaunchRig& r) {
            r.f.TPBotNum_Combo.setText("3;kill");
            r.f.TP_Option.setValue(true);
        }) << digits("TPBotEntities", "3;kill");
        QTest::newRow("frag limit as typed")
            << Setup([](LaunchRig& r) { r.f.FragLimit_Text.setText("abc"); }) << digits("FragLimit", "abc");
        // QStringLiteral keeps the embedded NUL as part of the string; that character is refused
        // like a line break.
        QTest::newRow("free clients NUL")
            << Setup([](LaunchRig& r) { r.f.FreeClients_Combo.setText(QStringLiteral("1\u0000")); })
            << lineBreak(QStringLiteral("the value of \"FreeClients\""));
        // The bad map code comes from the store rather than from typing: stored values are checked
        // too, and the message names the map by its shown name.
        QTest::newRow("map code LF") << Setup([](LaunchRig& r) {
            r.store.Save_Setting(QStringLiteral("Maps"), QStringLiteral("The Edge"), "q2dm1\nmd injected");
            r.showMaps({QStringLiteral("The Edge")}, 0);
        }) << lineBreak(QStringLiteral("the map code of \"The Edge\""));
    }

    // A fresh rig must first compose cleanly; its script and cfg are kept to prove that the
    // refused composition below leaves both files as they were.
    void injectedValuesAreRefused() {
        QFETCH(LaunchSetup, setup);
        QFETCH(QString, reason);
        LaunchRig rig;
        QVERIFY(rig.compose());
        const QByteArray script = rig.script();
        const QByteArray cfg = rig.cfg();
        QVERIFY(!script.isEmpty());

        // Only now is the one bad value put in place.
        setup(rig);
        QCOMPARE(rig.compose().error(), reason);

        // The command line box shows the refusal in place of a line.
        QCOMPARE(rig.line(), QStringLiteral("Not composed: ") + reason);
        QCOMPARE(rig.script(), script);
        QCOMPARE(rig.cfg(), cfg);
        // Both launch modes are tried. The dialogs are cleared before each click, so every pass
        // must yield exactly one Launch Error carrying the reason.
        for (const bool batch : {true, false}) {
            (batch ? rig.f.BatchLaunch_Option : rig.f.ExeLaunch_Option).setValue(true);
            rig.dialogs.clear();
            rig.f.Launch_Com.click();
            QCOMPARE(rig.dialogs.messages().size(), 1);
            QCOMPARE(rig.dialogs.messages()[0].title, QStringLiteral("Launch Error"));
            QCOMPARE(rig.dialogs.messages()[0].text, QStringLiteral("Cannot start the game: ") + reason);
        }
        // Neither mode handed anything to the starter.
        QCOMPARE(rig.starter.starts.size(), 0);
    }

    // The columns hold the game folder, the contents of the user's batch file, the lines expected
    // to be copied from it, where the script is written, the drive-change line, and the folder as
    // the script spells it.
    void script_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QByteArray>("userBatch");
        QTest::addColumn<QStringList>("setLines");
        QTest::addColumn<QString>("scriptPath");
        QTest::addColumn<QString>("driveLine");
        QTest::addColumn<QString>("shownDir"); // the game directory as the script's lines spell it

        // Of "echo off", "SET BLASTER=…" and "set path=x" only the upper-case SET line is copied,
        // so the script has four lines: that line, the drive, the cd and the command line.
        QTest::newRow("four lines") << QStringLiteral("C:\\Quake2")
                                    << QByteArray("echo off\r\nSET BLASTER=A220 I5 D1\r\nset path=x\r\n")
                                    << QStringList{QStringLiteral("SET BLASTER=A220 I5 D1")}
                                    << QStringLiteral("C:\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
                                    << QStringLiteral("C:\\Quake2");
        // The match is on "SET" at the very start of the line, in upper case only: "SETUP /q" is
        // copied, while " SET B=2" (leading blank) and "Set C=3" are not. LF-only endings and a
        // missing final newline are read as well.
        QTest::newRow("SETUP counts, leading blank does not")
            << QStringLiteral("C:\\Quake2") << QByteArray("SETUP /q\nSET A=1\n SET B=2\nSet C=3")
            << QStringList{QStringLiteral("SETUP /q"), QStringLiteral("SET A=1")}
            << QStringLiteral("C:\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
            << QStringLiteral("C:\\Quake2");
        // At a drive root the script lies directly in C:\, and cd names the root with its trailing
        // backslash.
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QByteArray("SET A=1\r\n")
                                    << QStringList{QStringLiteral("SET A=1")}
                                    << QStringLiteral("C:\\skarnhld.bat") << QStringLiteral("c:")
                                    << QStringLiteral("C:\\");
        // The drive line is the game's drive letter in lower case, here "d:", so the cd that
        // follows acts on the right drive.
        QTest::newRow("other drive") << QStringLiteral("D:\\Games\\Quake2") << QByteArray("SET A=1\r\n")
                                     << QStringList{QStringLiteral("SET A=1")}
                                     << QStringLiteral("D:\\Games\\Quake2\\skarnhld.bat")
                                     << QStringLiteral("d:") << QStringLiteral("D:\\Games\\Quake2");
        // cmd would run the text after "&" as a command and read "%...%" as a variable.
        QTest::newRow("folder holding & and %")
            << QStringLiteral("C:\\Games & Co 100%\\Quake2") << QByteArray("SET A=1\r\n")
            << QStringList{QStringLiteral("SET A=1")}
            << QStringLiteral("C:\\Games & Co 100%\\Quake2\\skarnhld.bat") << QStringLiteral("c:")
            << QStringLiteral("C:\\Games ^& Co 100%%\\Quake2");
    }
    // LaunchRig(game, userBatch) has already composed; the test compares the whole script byte for
    // byte and then reads its DOS attribute.
    void script() {
        QFETCH(QString, game);
        QFETCH(QByteArray, userBatch);
        QFETCH(QStringList, setLines);
        QFETCH(QString, scriptPath);
        QFETCH(QString, driveLine);
        QFETCH(QString, shownDir);
        LaunchRig rig(game, userBatch);

        // The composed line starts with basedir only when Basedir_Fits_Command_Line accepts the
        // game folder.
        QString line = rig.line();
        // A folder with a blank goes without basedir: the game starts in its own folder.
        QVERIFY(line.startsWith(Basedir_Fits_Command_Line(game) ? QStringLiteral("quake2.exe +set basedir ") +
                                                                      game + QStringLiteral(" +set gamedir")
                                                                : QStringLiteral("quake2.exe +set gamedir")));
        // The script spells the game folder escaped for cmd, so the line is rewritten the same way
        // before comparing: "C:\Games & Co 100%\Quake2" becomes "C:\Games ^& Co 100%%\Quake2". In
        // the other rows game and shownDir are equal and nothing changes.
        line.replace(game, shownDir);
        // rig.fs maps the Windows path to the host file under the rig's drive folders.
        const QString host = rig.fs.hostPath(scriptPath);
        QCOMPARE(readHostFile(host),
                 crlf(QStringList(setLines) << driveLine << QStringLiteral("cd ") + shownDir << line));
        const QByteArray attributes = dosAttributes(host);
        // errno is only meaningful after getxattr failed. An empty value with ENOTSUP means the
        // file system cannot hold the attribute at all, so the test is skipped rather than failed.
        if (attributes.isEmpty() && errno == ENOTSUP)
            QSKIP("The temporary folder's file system keeps no extended attributes");
        // The script must carry exactly the text "0x2" in user.DOSATTRIB.
        QCOMPARE(attributes, QByteArray("0x2"));
        // BatchScriptCurrent marks the script as written for the shown composition, and an empty
        // WriteStatus_Label means the write went through.
        QVERIFY(rig.f.BatchScriptCurrent);
        QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());
    }

    // The composed line without a path: the text and the whole script.
    void composedLine() {
        // With the rig's defaults the game folder is C:\Quake2, which has no blank, so basedir is
        // set. The map code is empty, which leaves "+map" followed by two blanks.
        LaunchRig rig;
        QCOMPARE(rig.line(),
                 QStringLiteral("quake2.exe +set basedir C:\\Quake2 +set gamedir eraser +set game eraser "
                                "+skill 1 +teamplay 0 +map  +set bot_show_connect_info 1 "
                                "+set bot_allow_client_commands 0 +set bot_num 1 +dmflags 0 "
                                "+set view_weapons 0 +timelimit 0 +fraglimit 0 +set bot_free_clients 0 "
                                "+set bot_chat 1 +set bot_calc_nodes 1"));
        // The default user batch contributes the single BLASTER line. The last line equals the
        // composed line because that line holds no character cmd would read as syntax.
        QCOMPARE(rig.script(),
                 "SET BLASTER=A220 I5 D1\r\nc:\r\ncd C:\\Quake2\r\n" + rig.line().toLatin1() + "\r\n");
    }

    // Batch_Line_Text escapes a line for cmd. Outside quotes each of & | < > ^ gets a leading
    // caret and % is doubled; inside a closed quoted span only % is doubled.
    void batchLineText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << QStringLiteral("quake2.exe +map q2dm1 +x \"a b\"")
                               << QStringLiteral("quake2.exe +map q2dm1 +x \"a b\"");
        // Each operator gets one caret, and "^" itself becomes "^^".
        QTest::newRow("operators") << QStringLiteral("a&b|c<d>e^f") << QStringLiteral("a^&b^|c^<d^>e^^f");
        // "%PATH%" becomes "%%PATH%%", so cmd prints the text instead of expanding the variable.
        QTest::newRow("percent") << QStringLiteral("100% %PATH%") << QStringLiteral("100%% %%PATH%%");
        // Inside "a&b^%" the & and ^ stay as they are, but the % is still doubled because cmd
        // expands variables inside quotes as well; the & after the closing quote gets its caret.
        QTest::newRow("inside quotes")
            << QStringLiteral("x \"a&b^%\" &") << QStringLiteral("x \"a&b^%%\" ^&");
        // After a quote that is never closed the rest is treated as quoted, so the & keeps no
        // caret.
        QTest::newRow("unclosed quote") << QStringLiteral("x \"a&b") << QStringLiteral("x \"a&b");
    }
    void batchLineText() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(Batch_Line_Text(text), line);
    }

    // The last composition could not write a script for this batch file: the earlier script stays, and
    // "Launch!! " says why instead of running it.
    void noSetLineKeepsTheOldScriptAndLaunchSaysWhy() {
        // plain.bat has no upper-case SET line. Pointing Batch_Dir at its folder recomposes the
        // line but writes no script, so the earlier script bytes stay on disk.
        LaunchRig rig;
        const QByteArray before = rig.script();
        QVERIFY(!before.isEmpty());
        rig.writeWin(QStringLiteral("C:\\NoSet\\plain.bat"), "echo off\r\nset path=x\r\n");
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\NoSet"));
        // The composition itself went through: the line box is filled even though no script was
        // written for it.
        QVERIFY(!rig.f.Batch_Text.text().isEmpty());
        QCOMPARE(rig.script(), before);

        // The stale script is not run: Launch starts nothing and explains why in a critical Launch
        // Error that names the batch file.
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral(
                     "Cannot start the game: C:\\NoSet\\plain.bat has no line beginning with \"SET\", so "
                     "no skarnhld.bat was written for the current command line."));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
        QCOMPARE(rig.dialogs.messages().first().icon, MessageIcon::Critical);
    }

    // A script that cannot be written is shown on the status line with its path, and no launch runs
    // whatever lies there; once it is written again both clear.
    void writeFailureIsReportedAndNothingStarts() {
        // Replacing the script file with a folder of the same name makes the next write fail.
        LaunchRig rig;
        const QString host = rig.fs.hostPath(rig.scriptPath());
        QVERIFY(QFile::remove(host));
        QVERIFY(QDir().mkpath(host));
        // Toggling BotChat_Check recomposes, and with it the script is written again.
        rig.f.BotChat_Check.click();
        QVERIFY2(rig.f.WriteStatus_Label.caption().startsWith(
                     QStringLiteral("Cannot write C:\\Quake2\\skarnhld.bat")),
                 qPrintable(rig.f.WriteStatus_Label.caption()));
        // The launch error repeats the status text word for word after the usual prefix.
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral("Cannot start the game: ") + rig.f.WriteStatus_Label.caption());

        // With the folder gone, the next recomposition can write the file: the status line clears
        // and Launch starts exactly one game.
        QVERIFY(QDir(host).removeRecursively());
        rig.f.BotChat_Check.click();
        QCOMPARE(rig.f.WriteStatus_Label.caption(), QString());
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
    }

    // A new game folder holds no script written for the options shown, even when an old one lies there.
    void folderChangeForgetsTheScript() {
        // An old skarnhld.bat is placed in C:\Other before the game folder is moved there.
        LaunchRig rig;
        rig.writeWin(QStringLiteral("C:\\Other\\skarnhld.bat"),
                     "SET OLD=1\r\nc:\r\ncd C:\\Other\r\nold.exe\r\n");
        // Changing Dir1 to that folder leaves the line box empty.
        rig.f.Dir1.setPath(QStringLiteral("C:\\Other"));
        QVERIFY(rig.line().isEmpty());
        // A typed line enables Launch again, but typing writes no script, so the old file in
        // C:\Other must not run.
        rig.f.CommLine_Text.type(QStringLiteral("quake2.exe +map typed"));
        QVERIFY(rig.f.Launch_Com.enabled());

        // With no batch file to blame, the refusal only says that no script exists for the current
        // line.
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral(
                     "Cannot start the game: no skarnhld.bat was written for the current command line."));
    }

    // Typed text is not in the script: a batch launch runs the line of the last composition. The script is
    // named without its folder, where it is started: cmd would cut the path C:\Q&A\skarnhld.bat at the "&".
    void batchLaunchRunsTheScript() {
        // In a game folder holding "&", the runner starts in that folder and cmd gets the bare
        // name "skarnhld.bat", which contains no character cmd would split on.
        LaunchRig rig(QStringLiteral("C:\\Q&A\\Quake2"));
        const QByteArray composed = rig.script();
        // Typing changes only the line box; the script on disk keeps the last composed line.
        rig.f.CommLine_Text.type(QStringLiteral("quake2.exe +map typed"));
        QCOMPARE(rig.script(), composed);

        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        const Start start = rig.starter.starts.first();
        // Under wine, cmd /c runs the script and ends with it; the working directory is the host
        // folder of the game, where the script lies.
        QCOMPARE(start.program, QStringLiteral("wine"));
        QCOMPARE(start.arguments,
                 (QStringList{QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("skarnhld.bat")}));
        QCOMPARE(start.workingDirectory, rig.gameHost());
        QVERIFY(QFile::exists(start.workingDirectory + QStringLiteral("/skarnhld.bat")));
        // A batch launch asks for a normal window, while a direct launch (below) asks for a
        // minimised one.
        QCOMPARE(start.style, WindowStyle::Normal);
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // The program is the game directory's quake2.exe, blanks and all; the rest goes word by word, as the
    // game reads it.
    void directLaunch_data() {
        // exe is the full Windows path of quake2.exe; at a drive root no backslash is doubled.
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("exe");
        QTest::newRow("plain folder")
            << QStringLiteral("C:\\Quake2") << QStringLiteral("C:\\Quake2\\quake2.exe");
        QTest::newRow("folder with blanks") << QStringLiteral("C:\\Program Files\\Quake2")
                                            << QStringLiteral("C:\\Program Files\\Quake2\\quake2.exe");
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("C:\\quake2.exe");
    }
    void directLaunch() {
        QFETCH(QString, game);
        QFETCH(QString, exe);
        LaunchRig rig(game);
        // ExeLaunch_Option switches to a direct launch, whose line starts with the program's full
        // path.
        rig.f.ExeLaunch_Option.click();
        const QString line = rig.line();
        QVERIFY(line.startsWith(exe + QStringLiteral(" +set ")));

        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        const Start start = rig.starter.starts.first();
        // The runner gets start /min /wait followed by the program's path as one argument, blanks
        // included.
        QCOMPARE(start.program, QStringLiteral("wine"));
        QCOMPARE(start.arguments.mid(0, 4), (QStringList{QStringLiteral("start"), QStringLiteral("/min"),
                                                         QStringLiteral("/wait"), exe}));
        // The empty map code leaves two blanks in a row; the game reads no word between them.
        QCOMPARE(start.arguments.mid(4).join(QLatin1Char(' ')),
                 line.mid(exe.size() + 1).replace(QStringLiteral("  "), QStringLiteral(" ")));
        // No argument is empty, because blanks only separate words: "+map  +set" yields "+map"
        // then "+set".
        QVERIFY(!start.arguments.contains(QString()));
        QCOMPARE(start.workingDirectory, rig.gameHost());
        // The minimised style goes with the /min passed to start.
        QCOMPARE(start.style, WindowStyle::Minimized);
    }

    // Typed text reaches a direct launch at once.
    void typedLineReachesADirectLaunch() {
        // A typed line is used as typed: the program keeps its own spelling and case,
        // "c:\quake2\QUAKE2.EXE", and the two words after it follow as separate arguments.
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        rig.f.CommLine_Text.type(QStringLiteral("c:\\quake2\\QUAKE2.EXE +map q2dm3"));
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        QCOMPARE(rig.starter.starts.first().arguments,
                 (QStringList{QStringLiteral("start"), QStringLiteral("/min"), QStringLiteral("/wait"),
                              QStringLiteral("c:\\quake2\\QUAKE2.EXE"), QStringLiteral("+map"),
                              QStringLiteral("q2dm3")}));
    }

    void emptyLineDisablesLaunchUntilTheNextComposition() {
        // Emptying the line box disables Launch, and a click then starts nothing; any
        // recomposition, here a toggled check box, fills the box and enables Launch again.
        LaunchRig rig;
        QVERIFY(rig.f.Launch_Com.enabled());
        rig.f.CommLine_Text.type(QString());
        QVERIFY(!rig.f.Launch_Com.enabled());
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        rig.f.BotChat_Check.click();
        QVERIFY(rig.f.Launch_Com.enabled());
    }

    void missingGameIsNamed() {
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        // With the executable removed, a direct launch starts nothing and names the missing
        // program by its Windows path.
        QVERIFY(QFile::remove(rig.fs.hostPath(QStringLiteral("C:\\Quake2\\quake2.exe"))));
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text,
                 QStringLiteral("Cannot start the game: C:\\Quake2\\quake2.exe was not found."));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
    }

    void starterFailureIsShown() {
        LaunchRig rig;
        // failWith makes the recording starter return that error; the dialog shows its text as is,
        // with no "Cannot start the game:" prefix.
        rig.starter.failWith = QStringLiteral("\"wine\" was not found");
        rig.f.Launch_Com.click();
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text, QStringLiteral("\"wine\" was not found"));
    }

    void runner_data() {
        // An empty stored value falls back to "wine" with start /min /wait. A quoted stored value
        // with words after it splits into a program and its own arguments, and those take the
        // place of start /min /wait. SKARNHOLD_RUNNER wins over the stored value.
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("before"); // the arguments before the game's path
        const QStringList minimised{QStringLiteral("start"), QStringLiteral("/min"), QStringLiteral("/wait")};
        QTest::newRow("default") << QString() << QString() << QStringLiteral("wine") << minimised;
        QTest::newRow("stored") << QString() << QStringLiteral("wine64") << QStringLiteral("wine64")
                                << minimised;
        QTest::newRow("runner with its own arguments")
            << QString() << QStringLiteral("\"/opt/my proton/proton\" run")
            << QStringLiteral("/opt/my proton/proton") << QStringList{QStringLiteral("run")};
        QTest::newRow("environment first")
            << QStringLiteral("/usr/lib/wine/wine64") << QStringLiteral("/opt/x")
            << QStringLiteral("/usr/lib/wine/wine64") << minimised;
    }
    void runner() {
        QFETCH(QString, environment);
        QFETCH(QString, stored);
        QFETCH(QString, program);
        QFETCH(QStringList, before);
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        // Rows that expect the default store an empty value here.
        rig.store.Save_Setting(QStringLiteral("Host"), QStringLiteral("Runner"), stored);
        // The variable is set only around the click and unset before any check, so a failing
        // comparison cannot leave it set for later tests.
        if (!environment.isEmpty())
            qputenv("SKARNHOLD_RUNNER", environment.toLocal8Bit());
        rig.f.Launch_Com.click();
        qunsetenv("SKARNHOLD_RUNNER");
        QCOMPARE(rig.starter.starts.size(), 1);
        QCOMPARE(rig.starter.starts.first().program, program);
        // Only the arguments up to and including the game's path are compared; the game's own
        // words follow them.
        QCOMPARE(rig.starter.starts.first().arguments.mid(0, before.size() + 1),
                 QStringList(before) << QStringLiteral("C:\\Quake2\\quake2.exe"));
    }

    // The real starter names a runner it cannot find, and runs a plan in its folder with its output in the
    // log, telling how it ended: an exit code, or the signal.
    void wineProcessStarter_data() {
        // Each body prints its working folder, writes one line to stderr, then ends with exit 3 or
        // kills itself with signal 9, which must be reported as signalled with code 9.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signalled");
        QTest::addColumn<int>("code");
        QTest::newRow("exit code") << QByteArray("echo \"printed in $(pwd)\"; echo to stderr >&2; exit 3")
                                   << false << 3;
        QTest::newRow("signal") << QByteArray("echo \"printed in $(pwd)\"; echo to stderr >&2; kill -9 $$")
                                << true << 9;
    }
    void wineProcessStarter() {
        QFETCH(QByteArray, body);
        QFETCH(bool, signalled);
        QFETCH(int, code);
        QTemporaryDir dir;
        WineProcessStarter starter;
        LaunchPlan plan;
        // A runner that does not exist is refused when start is called, with an error that begins
        // by naming it.
        plan.program = QStringLiteral("/nonexistent/wine");
        plan.workingFolder = dir.path();
        const Status missing = starter.start(plan, QString(), {});
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error().startsWith(QStringLiteral("\"/nonexistent/wine\" was not found")),
                 qPrintable(missing.error()));

        const QString game = dir.filePath(QStringLiteral("game.sh"));
        // The script runs as the program itself because of Runner::None, with no wine in front, so
        // it must be executable.
        writeHostFile(game, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString log = dir.filePath(QStringLiteral("game.log"));
        // The log already holds a header; the starter appends, so the header and its blank line
        // stay ahead of the game's output.
        writeHostFile(log, "header\n\n");
        plan.program = game;
        plan.runner = LaunchPlan::Runner::None;
        QList<GameEnd> ends;
        // The end is reported later through the callback, so QTRY_COMPARE_WITH_TIMEOUT keeps the
        // event loop running for up to ten seconds until exactly one end arrives.
        QVERIFY(starter.start(plan, log, [&ends](const GameEnd& end) { ends.append(end); }).ok());
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 10000);
        QCOMPARE(ends.first().signalled, signalled);
        QCOMPARE(ends.first().code, code);
        // stdout and stderr both land in the log in the order written, and the "$(pwd)" output
        // shows the plan's working folder was used.
        QCOMPARE(readHostFile(log),
                 "header\n\nprinted in " + QFile::encodeName(dir.path()) + "\nto stderr\n");
    }

    // Every letter the launch relies on is compared with the Wine prefix: a missing one is added only after
    // Yes (or --map-drives), one mapped elsewhere refuses with both folders named, another runner is
    // trusted.
    void driveAgreement_data() {
        // answers gives the Yes/No replies to questions in order; started, asked and linked are
        // the expected outcomes, and linked means the letter now points at the rig's own drive
        // folder.
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("runner");
        QTest::addColumn<bool>("mapDrives");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("elsewhere"); // D: leads to another folder instead of missing
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("linked");
        // The letter is missing and the user answers No: a question is asked, but nothing is
        // linked and nothing starts.
        QTest::newRow("missing, No") << false << QString() << false << QList<bool>{false} << false << false
                                     << true << false;
        QTest::newRow("missing, Yes")
            << false << QString() << false << QList<bool>{true} << false << true << true << true;
        // --map-drives adds the link without asking.
        QTest::newRow("missing, --map-drives")
            << false << QString() << true << QList<bool>{} << false << true << false << true;
        // In a batch launch the letter checked is C:, where the user's batch folder lies, although
        // the game is on D:.
        QTest::newRow("batch folder's drive, Yes")
            << true << QString() << false << QList<bool>{true} << false << true << true << true;
        // A letter mapped to another folder is never changed, even with --map-drives and a Yes
        // ready: no question is asked and the launch is refused.
        QTest::newRow("elsewhere") << false << QString() << true << QList<bool>{true} << true << false
                                   << false << false;
        // For a runner other than Wine the prefix is not checked: D: stays pointed elsewhere and
        // the game starts.
        QTest::newRow("runner that is not Wine") << false << QStringLiteral("/opt/proton run") << false
                                                 << QList<bool>{} << true << true << false << false;
    }
    void driveAgreement() {
        QFETCH(bool, batch);
        QFETCH(QString, runner);
        QFETCH(bool, mapDrives);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, elsewhere);
        QFETCH(bool, started);
        QFETCH(bool, asked);
        QFETCH(bool, linked);
        // The game on D:, the user's batch file on C:: a batch launch relies on both.
        LaunchRig rig(QStringLiteral("D:\\Quake2"));
        // Without a batch launch only the game's drive, D:, is relied on.
        if (!batch)
            rig.f.ExeLaunch_Option.click();
        const QChar letter = batch ? QLatin1Char('C') : QLatin1Char('D');
        const QString ours = batch ? rig.c.root : rig.d.root;
        QTemporaryDir other;
        // An empty target leaves the letter missing from the prefix; otherwise the letter points
        // at the other temporary folder.
        rig.linkDrive(letter.toLower(), elsewhere ? other.path() : QString());
        rig.store.Save_Setting(QStringLiteral("Host"), QStringLiteral("Runner"), runner);
        // Map_Drives is the form's state for --map-drives.
        rig.f.Map_Drives = mapDrives;
        rig.dialogs.answers = answers;

        rig.f.Launch_Com.click();

        QCOMPARE(rig.starter.starts.size(), started ? 1 : 0);
        const QString link =
            rig.prefix + QStringLiteral("/dosdevices/") + letter.toLower() + QLatin1Char(':');
        const QString missing =
            QStringLiteral("The Wine prefix %1 has no drive %2:, which Skarnhold reads as %3.")
                .arg(rig.prefix, letter, ours);
        QCOMPARE(rig.dialogs.questions().size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(rig.dialogs.questions().first().text,
                     missing +
                         QStringLiteral(" Add it to the prefix, as winecfg would, and start the game?"));
        // After the click the link points at ours when it was added, still at the other folder
        // when it pointed elsewhere, and is otherwise still missing.
        QCOMPARE(rig.linkTarget(letter), linked ? ours : elsewhere ? other.path() : QString());
        // When the game started there must be no error message, and nothing else remains to check.
        if (started) {
            QVERIFY(rig.dialogs.messages().isEmpty());
            return;
        }
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Launch Error"));
        // Two refusals: a letter mapped elsewhere names both folders and the link to repoint,
        // while a missing letter left unadded points to the Yes answer, --map-drives or winecfg.
        QCOMPARE(rig.dialogs.messages().first().text,
                 elsewhere
                     ? QStringLiteral("Quake 2 was not started. Drive D: is %1 for Skarnhold but %2 for the "
                                      "Wine prefix %3. Start Skarnhold without --drives or SKARNHOLD_DRIVES "
                                      "for D:, or point %4 at %1 (winecfg, Drives).")
                           .arg(ours, other.path(), rig.prefix, link)
                     : QStringLiteral("Quake 2 was not started: the Wine prefix %1 lacks a drive the game "
                                      "needs. Let Skarnhold add it (answer Yes, or start with --map-drives), "
                                      "or add it with winecfg.")
                           .arg(rig.prefix));
    }

    // A launch keeps a log that starts with the plan; the status line follows the game until it ends, and
    // an early end shows its last lines with the log behind them.
    void watchedGame() {
        // One launch is followed from its log header through a refused second copy to an early end
        // with an exit code, and then a launch that asks nothing.
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        QString shown;
        // Show_Game_Log is replaced so the test sees which file the end dialog offers to show.
        rig.f.Show_Game_Log = [&shown](const QString& file) { shown = file; };
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 1);
        const RecordingProcessStarter::Start start = rig.starter.starts.first();
        QVERIFY(start.ended);
        // The log is created in the rig's log folder.
        QCOMPARE(QFileInfo(start.logFile).path(), rig.logFolder());
        QCOMPARE(rig.f.GameStatus_Label.caption(), QStringLiteral("Quake 2 is running (0:00)"));
        // The header records the composed line, the runner command with its paths single-quoted,
        // the host folder and the WINEPREFIX given to the runner, then a blank line. The empty map
        // code appears as "+map +set" because empty words are dropped.
        QCOMPARE(readHostFile(start.logFile),
                 QStringLiteral(
                     "Command line: %1\nStarted: wine start /min /wait 'C:\\Quake2\\quake2.exe' +set "
                     "basedir 'C:\\Quake2' +set gamedir eraser +set game eraser +skill 1 +teamplay 0 +map "
                     "+set bot_show_connect_info 1 +set bot_allow_client_commands 0 +set bot_num 1 "
                     "+dmflags 0 +set view_weapons 0 +timelimit 0 +fraglimit 0 +set bot_free_clients 0 "
                     "+set bot_chat 1 +set bot_calc_nodes 1\nFolder: %2\nSet: WINEPREFIX=%3\n\n")
                     .arg(rig.line(), rig.gameHost(), rig.prefix)
                     .toUtf8());

        // A second copy only when the user says so.
        rig.f.Launch_Com.click();
        // While a game runs, a second click asks first, with No preferred; no Yes is queued, so
        // the number of starts stays at one.
        QCOMPARE(rig.starter.starts.size(), 1);
        QCOMPARE(rig.dialogs.questions().size(), 1);
        QCOMPARE(rig.dialogs.questions().first().text,
                 QStringLiteral("Quake 2 is already running (started 0:00 ago). Start another copy?"));
        QCOMPARE(rig.dialogs.questions().first().preferred, DefaultAnswer::No);

        // The game's output is mimicked by appending to the log before finish, so the end report
        // can quote its last lines.
        QFile log(start.logFile);
        QVERIFY(log.open(QIODevice::Append));
        log.write("0024:err:module:import_dll Library d3d8.dll (which is needed by "
                  "L\"C:\\\\Quake2\\\\ref_gl.dll\") "
                  "not found\nprinted by the game\n");
        log.close();
        // This Yes answers the end question "Show the whole log?", which hands the log path to
        // Show_Game_Log.
        rig.dialogs.answers = {true};
        rig.starter.finish({false, 3});
        QCOMPARE(rig.f.GameStatus_Label.caption(),
                 QStringLiteral("Quake 2 ended with exit code 3 after 0:00"));
        QCOMPARE(rig.dialogs.questions().size(), 2);
        QCOMPARE(rig.dialogs.questions().last().title, QStringLiteral("Quake 2 Ended"));
        // The import_dll line lets the explanation name the missing DLL and the library that needs
        // it, with the log's doubled backslashes reduced to single ones; the last lines of output
        // and the question follow.
        QCOMPARE(
            rig.dialogs.questions().last().text,
            QStringLiteral(
                "Quake 2 ended with exit code 3 after 0:00. The library d3d8.dll, which "
                "C:\\Quake2\\ref_gl.dll needs, was not found: put it in the game folder or install "
                "it into the Wine prefix.\n\nThe last lines of its output:\n"
                "0024:err:module:import_dll Library d3d8.dll (which is needed by "
                "L\"C:\\\\Quake2\\\\ref_gl.dll\") not found\nprinted by the game\n\nShow the whole log?"));
        QCOMPARE(shown, start.logFile);
        // The end caption is also appended to the log, after a blank line.
        QVERIFY(readHostFile(start.logFile)
                    .endsWith("printed by the game\n\nQuake 2 ended with exit code 3 after 0:00\n"));

        // Launch asks nothing once the game has ended.
        rig.dialogs.clear();
        // Once the game has ended, Launch starts another without asking.
        rig.f.Launch_Com.click();
        QCOMPARE(rig.starter.starts.size(), 2);
        QVERIFY(rig.dialogs.questions().isEmpty());
    }

    // A long game that ends well leaves the status line only; a signal is named.
    void quietEnds_data() {
        // seconds is the time from start to end. 3725 s is 1 h 2 min 5 s, shown as "1:02:05",
        // while 600 s shows as "10:00". A long clean end only updates the status line; a clean end
        // after 2 s and any signal also bring a message.
        QTest::addColumn<GameEnd>("end");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("told");
        QTest::newRow("played, ended well")
            << GameEnd{false, 0} << 3725 << QStringLiteral("Quake 2 ended after 1:02:05") << false;
        QTest::newRow("ended well at once")
            << GameEnd{false, 0} << 2 << QStringLiteral("Quake 2 ended after 0:02") << true;
        QTest::newRow("signal") << GameEnd{true, 11} << 600
                                << QStringLiteral("Quake 2 was ended by signal 11 after 10:00") << true;
    }
    void quietEnds() {
        QFETCH(GameEnd, end);
        QFETCH(int, seconds);
        QFETCH(QString, caption);
        QFETCH(bool, told);
        LaunchRig rig;
        rig.f.Show_Game_Log = [](const QString&) {};
        const QDateTime started = QDateTime::currentDateTime();
        // Games_Running is set to one, as if a game had been started, so Game_Ended has a running
        // game to account for.
        rig.f.Games_Running = 1;
        // The end time is the start time plus seconds, so the shown duration is exact; the empty
        // log path leads to "The game printed nothing."
        Game_Ended(rig.f, {started, QString()}, end, started.addSecs(seconds));
        QCOMPARE(rig.f.GameStatus_Label.caption(), caption);
        QCOMPARE(rig.dialogs.messages().size(), told ? 1 : 0);
        if (told)
            QCOMPARE(rig.dialogs.messages().first().text,
                     caption + QStringLiteral(".\n\nThe game printed nothing."));
    }

    // Each launch writes a new log; the newest twenty stay.
    void logsKeepTheNewestTwenty() {
        // Each of 21 launches ends at once, so only the oldest log should be dropped.
        LaunchRig rig;
        rig.f.ExeLaunch_Option.click();
        for (int i = 0; i < 21; ++i) {
            rig.f.Launch_Com.click();
            rig.starter.finish({false, 0});
        }
        QCOMPARE(rig.starter.starts.size(), 21);
        const QStringList logs = QDir(rig.logFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(logs.size(), 20);
        // Sorted by name, the first remaining log is that of the second launch, so log names sort
        // in launch order; newestGameLog picks the last launch's log.
        QCOMPARE(rig.logFolder() + QLatin1Char('/') + logs.first(), rig.starter.starts[1].logFile);
        QCOMPARE(newestGameLog(rig.logFolder()), rig.starter.starts.last().logFile);
    }

    // Explain_Game_Output maps known failure texts to one advice sentence. The wine32 notice
    // counts only for a 32-bit game, while "Bad EXE format" gives the same advice whatever the
    // flag. "Path not found" and cmd's "Can't recognize" share one sentence, and unknown output
    // yields an empty string.
    void explainGameOutput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("game32Bit");
        QTest::addColumn<QString>("sentence");
        const QString wine32 = QStringLiteral("Wine cannot run the 32-bit quake2.exe because its 32-bit part "
                                              "is missing: install 32-bit Wine (on "
                                              "Debian and Ubuntu: dpkg --add-architecture i386 && apt-get "
                                              "update && apt-get install wine32:i386).");
        const QString notFound =
            QStringLiteral("Wine did not find the game's program or folder: check that "
                           "quake2.exe is in the game folder and that Wine's drive letters "
                           "are Skarnhold's.");
        const QString debianNotice =
            QStringLiteral("it looks like wine32 is missing, you should install it.\n");
        QTest::newRow("wine32 missing, 32-bit game") << debianNotice << true << wine32;
        QTest::newRow("wine32 notice, 64-bit game") << debianNotice << false << QString();
        QTest::newRow("bad exe format")
            << QStringLiteral("wine: Bad EXE format for C:\\Quake2\\quake2.exe.") << false << wine32;
        QTest::newRow("path not found")
            << QStringLiteral(
                   "Application could not be started, or no application associated with the specified "
                   "file.\nShellExecuteEx failed: Path not found.\n")
            << false << notFound;
        // cmd's own wording for a program it cannot find gets the same advice as Wine's "Path not
        // found".
        QTest::newRow("cmd cannot find it")
            << QStringLiteral("Can't recognize 'quake2.exe +set' as an internal or external command") << false
            << notFound;
        // Any err:module:import_dll line gets the general library advice, even when no library
        // name can be read from it.
        QTest::newRow("missing dll, other wording")
            << QStringLiteral("err:module:import_dll Loading of library X failed") << false
            << QStringLiteral(
                   "A library the game needs was not found (see \"err:module:import_dll\" in the log): "
                   "put it in the game folder or install it into the Wine prefix.");
        QTest::newRow("nothing known")
            << QStringLiteral("Quake 2 3.20\nConsole initialized.") << true << QString();
    }
    void explainGameOutput() {
        QFETCH(QString, output);
        QFETCH(bool, game32Bit);
        QFETCH(QString, sentence);
        QCOMPARE(Explain_Game_Output(output, game32Bit), sentence);
    }
};

// QTEST_GUILESS_MAIN runs every private slot in order under a QCoreApplication, so no display is
// needed.
QTEST_GUILESS_MAIN(TestLaunching)
#include "tst_launching.moc"
