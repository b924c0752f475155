/*
 * Checks the deathmatch flag boxes: Find_Flag_Value maps each caption to its bit value, a click
 * rewrites the stored flag section and the +dmflags number in the composed line, and Restore_Flags
 * checks boxes again from what the section holds. Each test builds a fresh ComposeRig, drives the
 * Flag_Check boxes or stores entries directly, then reads the section through rig.flags() and the
 * number through the dmflags helper.
 */
#include "ComposeRig.h"
#include "Deathmatch_Flags.h"

#include <QtTest>

namespace {

// Turns Latin-1 literal pairs into SettingPairs and keeps the listed order, which the section
// comparisons below check entry by entry.
SettingPairs pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
    SettingPairs out;
    for (const auto& [key, value] : list)
        out.append({QString::fromLatin1(key), QString::fromLatin1(value)});
    return out;
}

// Takes the word after " +dmflags " in the composed line; the pattern needs a blank on both sides,
// and a line without it yields an empty string.
QString dmflags(const ComposeRig& rig) {
    static const QRegularExpression piece(QStringLiteral(" \\+dmflags (\\S+) "));
    return piece.match(rig.line()).captured(1);
}

} // namespace

class DeathmatchFlagsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flagValues_data();
    void flagValues();
    void allNineteen();
    void clicksRewriteTheSection();
    void uncheckingTheLastEmptiesTheSection();
    void restoreRewritesStoredValue();
    void restoreWorksFromTheListReadFirst();
    void foreignKeyIsKeptAndCounted();
    void restoreNeverHoldsFewerFlags();
    void restoreThroughFailingCompositions();
};

// Index i below 16 has the value 1 << i; from index 16 on the bit is one higher, so index 16 is
// 131072 (bit 17), not 65536. Captions must match exactly: a change of case, a trailing blank or
// an empty caption gives 0.
void DeathmatchFlagsTest::flagValues_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << "No Health" << 1;
    QTest::newRow("2") << "Weapons Stay" << 4;
    QTest::newRow("9") << "Spawn Farthest" << 512;
    QTest::newRow("10") << "Force Respawn" << 1024;
    QTest::newRow("15: last of the low bits") << "Fixed FOV" << 32768;
    QTest::newRow("16: bit 16 is skipped") << "CTF: Force Join" << 131072;
    QTest::newRow("17") << "CTF: Armour Protect" << 262144;
    QTest::newRow("18") << "CTF: No Tech Powerups" << 524288;
    QTest::newRow("case matters") << "weapons stay" << 0;
    QTest::newRow("trailing blank") << "Weapons Stay " << 0;
    QTest::newRow("empty") << "" << 0;
}

void DeathmatchFlagsTest::flagValues() {
    QFETCH(QString, caption);
    QFETCH(int, value);
    QCOMPARE(Find_Flag_Value(caption), value);
}

// Checking all 19 boxes sets bits 0 to 15 (65535) and bits 17 to 19 (917504), 983039 in all; the
// section then holds 19 entries, led by No Health with 1.
void DeathmatchFlagsTest::allNineteen() {
    ComposeRig rig;
    for (int i = 0; i < 19; ++i)
        rig.f.Flag_Check[i].click();
    QCOMPARE(dmflags(rig), QStringLiteral("983039"));
    QCOMPARE(rig.flags().size(), 19);
    QCOMPARE(rig.flags().first(),
             (QPair<QString, QString>{QStringLiteral("No Health"), QStringLiteral("1")}));
}

// The section lists flags in click order, and +dmflags sums them: 1024 + 4 + 512 = 1540.
void DeathmatchFlagsTest::clicksRewriteTheSection() {
    ComposeRig rig;
    QCOMPARE(dmflags(rig), QStringLiteral("0"));
    rig.f.Flag_Check[10].click();
    rig.f.Flag_Check[2].click();
    rig.f.Flag_Check[9].click();
    QCOMPARE(dmflags(rig), QStringLiteral("1540"));
    QCOMPARE(rig.flags(),
             pairs({{"Force Respawn", "1024"}, {"Weapons Stay", "4"}, {"Spawn Farthest", "512"}}));
    // A value changed outside the program is put right by the next click.
    rig.storeFlag(QStringLiteral("Weapons Stay"), QStringLiteral("99"));
    // Unchecking Force Respawn rewrites the whole section from the checked boxes, so the stored 99
    // becomes 4 again and the sum drops to 4 + 512 = 516.
    rig.f.Flag_Check[10].click();
    QCOMPARE(rig.flags(), pairs({{"Weapons Stay", "4"}, {"Spawn Farthest", "512"}}));
    QCOMPARE(dmflags(rig), QStringLiteral("516"));
}

// Checking and unchecking one box leaves an empty section and a +dmflags of 0, with no entry left
// behind.
void DeathmatchFlagsTest::uncheckingTheLastEmptiesTheSection() {
    ComposeRig rig;
    rig.f.Flag_Check[4].click();
    rig.f.Flag_Check[4].click();
    QCOMPARE(rig.flags(), SettingPairs{});
    QCOMPARE(dmflags(rig), QStringLiteral("0"));
}

// A known caption stored with a wrong value checks its box and is written back with the caption's
// own value, 4 rather than 5.
void DeathmatchFlagsTest::restoreRewritesStoredValue() {
    ComposeRig rig;
    rig.storeFlag(QStringLiteral("Weapons Stay"), QStringLiteral("5"));
    Restore_Flags(rig.f);
    QVERIFY(rig.f.Flag_Check[2].checked());
    QCOMPARE(rig.flags(), pairs({{"Weapons Stay", "4"}}));
    QCOMPARE(dmflags(rig), QStringLiteral("4"));
}

// Restore goes by the stored captions: indices 0, 14 and 17 are checked, while the lowercase entry
// checks nothing yet stays in the section, so its 4 still counts toward 1 + 16384 + 262144 + 4.
void DeathmatchFlagsTest::restoreWorksFromTheListReadFirst() {
    ComposeRig rig;
    rig.storeFlag(QStringLiteral("Quad Drop"), QStringLiteral("16384"));
    rig.storeFlag(QStringLiteral("No Health"), QStringLiteral("1"));
    rig.storeFlag(QStringLiteral("CTF: Armour Protect"), QStringLiteral("262144"));
    rig.storeFlag(QStringLiteral("weapons stay"), QStringLiteral("4")); // no caption in this case
    Restore_Flags(rig.f);
    QList<int> checked;
    for (int i = 0; i < 19; ++i)
        if (rig.f.Flag_Check[i].checked())
            checked << i;
    QCOMPARE(checked, (QList<int>{0, 14, 17}));
    QCOMPARE(dmflags(rig), QString::number(1 + 16384 + 262144 + 4));
}

// An entry with no matching caption checks no box but stays in the section, so its 65536 is added
// to whatever the boxes give: 65537 with No Health checked, back to 65536 without it.
void DeathmatchFlagsTest::foreignKeyIsKeptAndCounted() {
    ComposeRig rig;
    rig.storeFlag(QStringLiteral("Bit Sixteen"), QStringLiteral("65536"));
    Restore_Flags(rig.f);
    for (int i = 0; i < 19; ++i)
        QVERIFY(!rig.f.Flag_Check[i].checked());
    rig.compose();
    QCOMPARE(dmflags(rig), QStringLiteral("65536"));
    rig.f.Flag_Check[0].click();
    QCOMPARE(dmflags(rig), QStringLiteral("65537"));
    rig.f.Flag_Check[0].click();
    QCOMPARE(rig.flags(), pairs({{"Bit Sixteen", "65536"}}));
    QCOMPARE(dmflags(rig), QStringLiteral("65536"));
}

// The restore rewrites the section after every box it checks. Whatever point it reaches, the section holds
// every flag that was stored, so nothing is lost should anything stop it there.
void DeathmatchFlagsTest::restoreNeverHoldsFewerFlags() {
    ComposeRig rig;
    const SettingPairs stored =
        pairs({{"Teams by Model", "128"}, {"No Armour", "2048"}, {"Extra", "65536"}, {"Allow Exit", "4096"}});
    for (const auto& [key, value] : stored)
        rig.storeFlag(key, value);
    QList<SettingPairs> seen;
    for (int i = 0; i < 19; ++i) {
        // Each box's Click is wrapped to record the section right after the original handler runs;
        // only the three known captions get clicked, Extra never does, and the final sum is 128 +
        // 2048 + 65536 + 4096 = 71808.
        auto click = rig.f.Flag_Check[i].Click;
        rig.f.Flag_Check[i].Click = [&rig, &seen, click] {
            click();
            seen << rig.flags();
        };
    }
    Restore_Flags(rig.f);
    QCOMPARE(seen.size(), 3);
    for (const SettingPairs& section : seen)
        for (const auto& entry : stored)
            QVERIFY2(section.contains(entry), qPrintable(entry.first));
    QCOMPARE(dmflags(rig), QStringLiteral("71808"));
}

// Compositions that cannot write launcher.cfg do not stop the restore: every box comes back, the section
// keeps every flag, and the window shows why the file was not written.
void DeathmatchFlagsTest::restoreThroughFailingCompositions() {
    ComposeRig rig;
    // Removing the host copy of the eraser folder is what makes writing launcher.cfg fail; the sum
    // still comes to 8192 + 2 = 8194.
    QDir(rig.c.host(QStringLiteral("C:\\Quake2\\eraser"))).removeRecursively();
    rig.storeFlag(QStringLiteral("Infinite Ammo"), QStringLiteral("8192"));
    rig.storeFlag(QStringLiteral("No Powerups"), QStringLiteral("2"));
    Restore_Flags(rig.f);
    QVERIFY(rig.f.Flag_Check[13].checked());
    QVERIFY(rig.f.Flag_Check[1].checked());
    QCOMPARE(rig.flags(), pairs({{"Infinite Ammo", "8192"}, {"No Powerups", "2"}}));
    QCOMPARE(dmflags(rig), QStringLiteral("8194"));
    // The status label names the file it could not write in its Windows form.
    QVERIFY(rig.f.WriteStatus_Label.caption().startsWith(
        QStringLiteral("Cannot write C:\\Quake2\\eraser\\launcher.cfg")));
}

QTEST_GUILESS_MAIN(DeathmatchFlagsTest)
#include "tst_deathmatch_flags.moc"
