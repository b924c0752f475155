// Whether a Wine can run the 32-bit quake2.exe, judged on the layouts Wine is really installed in.

#include "FormFixture.h"
#include "Wine_Layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class WineLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void judgedByWhatA32BitProgramNeeds_data();
    void judgedByWhatA32BitProgramNeeds();
};

// Each row: the files of one installation below its prefix (bin/wine is always there).
void WineLayoutTest::judgedByWhatA32BitProgramNeeds_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("runs32Bit");
    const QStringList debian64 = {"lib/wine/wine64", "lib/x86_64-linux-gnu/wine/x86_64-windows/ntdll.dll",
                                  "lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so",
                                  "lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll"};
    QTest::newRow("Debian, wine64 only") << debian64 << false;
    QTest::newRow("Debian, wine32 installed")
        << debian64 + QStringList{"lib/wine/wine", "lib/i386-linux-gnu/wine/i386-windows/ntdll.dll",
                                  "lib/i386-linux-gnu/wine/i386-unix/ntdll.so"}
        << true;
    QTest::newRow("upstream WoW64 build")
        << QStringList{"lib/wine/x86_64-windows/ntdll.dll", "lib/wine/x86_64-unix/ntdll.so",
                       "lib/wine/i386-windows/ntdll.dll"}
        << true;
    QTest::newRow("Debian's 32-bit loader without its i386-unix part")
        << debian64 + QStringList{"lib/wine/wine"} << false;
    QTest::newRow("a layout of no known part") << QStringList{"share/wine/wine.inf"} << true;
}

void WineLayoutTest::judgedByWhatA32BitProgramNeeds() {
    QFETCH(QStringList, files);
    QFETCH(bool, runs32Bit);
    QTemporaryDir prefix;
    for (const QString& file : files + QStringList{"bin/wine"})
        writeHostFile(prefix.filePath(file), "x");
    // Found on PATH through a link, as /usr/bin/wine may be.
    const QString link = prefix.filePath(QStringLiteral("path/wine"));
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("path"))));
    QVERIFY(QFile::link(prefix.filePath(QStringLiteral("bin/wine")), link));

    QCOMPARE(Wine_Runs_32_Bit(link), runs32Bit);
}

QTEST_GUILESS_MAIN(WineLayoutTest)
#include "tst_wine_layout.moc"
