#include "Batch_Selection.h"
#include "InstallRig.h"

#include <QFile>
#include <QTest>

namespace {

const QString Game = QStringLiteral("C:\\Quake2");

// A rig with the game folder C:\Quake2 (the add-on in use, so the command line is composed), a batch
// launch chosen, and batch folders: C:\Batch with three batch files and a text file, C:\NoBatch with none,
// C:\Empty with an empty batch file and E:\Tools with one.
struct BatchRig : InstallRig {
    BatchRig() {
        makeGame(Game, QStringLiteral("q"));
        open(Game);
        write(QStringLiteral("C:\\Batch\\alpha.bat"), "SET A=1\r\n");
        write(QStringLiteral("C:\\Batch\\beta.bat"), "SET B=2\r\n");
        // LF line ends and no final line end: every line is shown with CR LF after it.
        write(QStringLiteral("C:\\Batch\\gamma.BAT"), "echo off\nSET BLASTER=A220 I5 D1");
        write(QStringLiteral("C:\\Batch\\notes.txt"), "not a batch file\r\n");
        write(QStringLiteral("C:\\NoBatch\\readme.txt"), "nothing\r\n");
        write(QStringLiteral("C:\\Empty\\empty.bat"), "");
        write(QStringLiteral("E:\\Tools\\go.bat"), "SET E=5\r\n");
        f.BatchLaunch_Option.setValue(true);
    }
};

} // namespace

class TestBatchSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void severalBatchFilesShowTheLast() {
        BatchRig rig;
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        QCOMPARE(rig.f.Batch_File.items(),
                 (QStringList{QStringLiteral("alpha.bat"), QStringLiteral("beta.bat"),
                              QStringLiteral("gamma.BAT")}));
        QCOMPARE(rig.f.Batch_File.listIndex(), 2);
        QCOMPARE(rig.f.Batch_Text.text(), QStringLiteral("echo off\r\nSET BLASTER=A220 I5 D1\r\n"));
        QVERIFY(rig.f.Launch_Com.enabled());

        rig.f.Batch_File.click(0);
        QCOMPARE(rig.f.Batch_Text.text(), QStringLiteral("SET A=1\r\n"));
        // The composition that followed wrote the script from the file now chosen.
        QVERIFY(rig.c.read(QStringLiteral("C:\\Quake2\\skarnhld.bat")).startsWith("SET A=1\r\nc:\r\n"));
    }

    // Also with a direct launch; the next change of the command line enables the button again.
    void folderWithoutBatchFilesDisablesLaunch() {
        BatchRig rig;
        rig.f.ExeLaunch_Option.click();
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        QVERIFY(!rig.f.Batch_Text.text().isEmpty());

        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\NoBatch"));
        QCOMPARE(rig.f.Batch_File.count(), 0);
        QVERIFY(rig.f.Batch_Text.text().isEmpty());
        QVERIFY(!rig.f.Launch_Com.enabled());
        QVERIFY(!rig.f.CommLine_Text.text().isEmpty());

        rig.f.BotChat_Check.click();
        QVERIFY(rig.f.Launch_Com.enabled());
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // The composition that ends the change replaces a line typed by hand: that change of the text enables
    // the button again at once.
    void folderWithoutBatchFilesAfterATypedLine() {
        BatchRig rig;
        rig.f.ExeLaunch_Option.click();
        const QString composed = rig.f.CommLine_Text.text();
        rig.f.CommLine_Text.type(QStringLiteral("typed"));

        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\NoBatch"));
        QVERIFY(rig.f.Batch_Text.text().isEmpty());
        QCOMPARE(rig.f.CommLine_Text.text(), composed);
        QVERIFY(rig.f.Launch_Com.enabled());
    }

    // An empty batch file shows nothing, so a batch launch starts nothing.
    void emptyBatchFileStartsNothing() {
        BatchRig rig;
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Empty"));
        QCOMPARE(rig.f.Batch_File.listIndex(), 0);
        QVERIFY(rig.f.Batch_Text.text().isEmpty());
        rig.f.Launch_Com.click();
        QVERIFY(rig.starter.starts.isEmpty());
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    void directLaunchGreysOutButKeepsTheChoice() {
        BatchRig rig;
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        rig.f.Batch_File.click(1);
        const QString line = rig.f.CommLine_Text.text();
        QVERIFY(line.startsWith(QStringLiteral("quake2.exe ")));

        rig.f.ExeLaunch_Option.click();
        for (const Control* control : std::initializer_list<const Control*>{
                 &rig.f.Batch_Drive, &rig.f.Batch_Dir, &rig.f.Batch_File, &rig.f.Batch_Text})
            QVERIFY2(!control->enabled(), qPrintable(control->name()));
        QCOMPARE(rig.f.Batch_File.listIndex(), 1);
        QCOMPARE(rig.f.Batch_Text.text(), QStringLiteral("SET B=2\r\n"));
        QCOMPARE(rig.f.CommLine_Text.text(), QStringLiteral("C:\\Quake2\\") + line);

        rig.f.BatchLaunch_Option.click();
        QVERIFY(rig.f.Batch_File.enabled() && rig.f.Batch_Text.enabled());
        QCOMPARE(rig.f.CommLine_Text.text(), line);
    }

    // The script is hidden, so a batch folder that is the game folder offers only the user's own files.
    void scriptIsNotOffered() {
        BatchRig rig;
        rig.write(QStringLiteral("C:\\Quake2\\go.bat"), "SET A=1\r\n");
        rig.f.Batch_Dir.setPath(Game);
        QVERIFY(rig.fs.isFile(QStringLiteral("C:\\Quake2\\skarnhld.bat")));
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        rig.f.Batch_Dir.setPath(Game);
        QCOMPARE(rig.f.Batch_File.items(), QStringList{QStringLiteral("go.bat")});
        QCOMPARE(rig.f.Batch_Text.text(), QStringLiteral("SET A=1\r\n"));
    }

    // Every batch operation ends with the game drive and the game directory current.
    void gameFolderCurrentAfterwards_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("batch folder on the game drive") << QStringLiteral("dir C:\\Batch");
        QTest::newRow("batch folder on another drive") << QStringLiteral("dir E:\\Tools");
        QTest::newRow("folder without batch files") << QStringLiteral("dir C:\\NoBatch");
        QTest::newRow("batch drive picked") << QStringLiteral("drive e:");
        QTest::newRow("unavailable batch drive") << QStringLiteral("drive d:");
        QTest::newRow("batch file clicked") << QStringLiteral("click");
        QTest::newRow("direct launch chosen") << QStringLiteral("exe");
    }
    void gameFolderCurrentAfterwards() {
        QFETCH(QString, operation);
        BatchRig rig;
        rig.f.Batch_Drive.setDrive(QStringLiteral("c:"));
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        QVERIFY(rig.gameFolderCurrent(Game));
        const QString argument = operation.section(QLatin1Char(' '), 1);
        if (operation.startsWith(QStringLiteral("dir")))
            rig.f.Batch_Dir.setPath(argument);
        else if (operation.startsWith(QStringLiteral("drive")))
            rig.f.Batch_Drive.pick(argument);
        else if (operation == QStringLiteral("click"))
            rig.f.Batch_File.click(0);
        else
            rig.f.ExeLaunch_Option.click();
        QVERIFY(rig.gameFolderCurrent(Game));
        QCOMPARE(rig.fs.currentDirectory(QLatin1Char('C')), Game);
    }

    // Each drive keeps the batch folder last used on it; an unavailable drive is reported once and the
    // drive list returns to the batch folder's drive.
    void batchDrives() {
        BatchRig rig;
        rig.f.Batch_Drive.setDrive(QStringLiteral("e:"));
        QCOMPARE(rig.f.Batch_Dir.path(), QStringLiteral("E:\\"));
        rig.f.Batch_Dir.setPath(QStringLiteral("E:\\Tools"));
        rig.f.Batch_Drive.pick(QStringLiteral("c:"));
        QCOMPARE(rig.f.Batch_Dir.path(), Game);
        rig.f.Batch_Drive.pick(QStringLiteral("e:"));
        QCOMPARE(rig.f.Batch_Dir.path(), QStringLiteral("E:\\Tools"));
        QCOMPARE(rig.f.Batch_Text.text(), QStringLiteral("SET E=5\r\n"));
        QVERIFY(rig.dialogs.messages().isEmpty());

        rig.f.Batch_Drive.pick(QStringLiteral("d:"));
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QCOMPARE(rig.dialogs.messages().first().text, QStringLiteral("That drive is currently unavailable"));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Drive Error"));
        QCOMPARE(rig.dialogs.messages().first().icon, MessageIcon::Critical);
        QCOMPARE(rig.f.Batch_Drive.drive(), QStringLiteral("e:"));
        QCOMPARE(rig.f.Batch_Dir.path(), QStringLiteral("E:\\Tools"));
        QVERIFY(rig.gameFolderCurrent(Game));
    }

    // A file removed after the list was drawn: its old content is not kept, and the user is told.
    void unreadableBatchFileEmptiesTheText() {
        BatchRig rig;
        rig.f.Batch_Dir.setPath(QStringLiteral("C:\\Batch"));
        QVERIFY(QFile::remove(rig.fs.hostPath(QStringLiteral("C:\\Batch\\alpha.bat"))));

        rig.f.Batch_File.click(0);

        QVERIFY(rig.f.Batch_Text.text().isEmpty());
        QCOMPARE(rig.dialogs.messages().size(), 1);
        QVERIFY2(rig.dialogs.messages().first().text.startsWith(
                     QStringLiteral("Cannot read C:\\Batch\\alpha.bat")),
                 qPrintable(rig.dialogs.messages().first().text));
        QCOMPARE(rig.dialogs.messages().first().title, QStringLiteral("Batch File Error"));
        QVERIFY(rig.gameFolderCurrent(Game));
    }
};

QTEST_GUILESS_MAIN(TestBatchSelection)
#include "tst_batch_selection.moc"
