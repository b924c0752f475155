/*
 * Unit tests for the controls in Controls.h, run without a GUI. A Rig holds one of each control,
 * with every Click or Change handler wired to one shared counter, and its lists and combo already
 * filled. Each test drives the controls either through code writes (setValue, setListIndex,
 * setText, setPath) or through simulated user actions (click, type, pick, leave, keyPress), then
 * checks how many handlers ran and what value the control holds. handlerRuns is data-driven, and
 * each row's name prefix tells probe which control to read back.
 */
#include "Controls.h"

#include <QTest>

// The rule every handler relies on: a write from code runs the control's handler exactly as the user's
// action would, on a real change only; setting a combo box's text runs nothing.
class ControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handlerRuns_data();
    void handlerRuns();
    void optionGroupSelectsOne();
    void checkListClickTogglesAndSelects();
    void listClearRunsNothing();
    void entriesHeldBackAreReadOnFirstNeed();
    void textBoxLimitsTypingOnly();
    void keyPressCanSwallowKey();
    void disabledControlsIgnoreTheUser();
    void sortedComboInsertsInOrder();
    void frameStackHasOneInFront();
    void observersSeeEveryChange();
};

// Because all handlers feed the single runs counter, a test sees the total across every control.
// optA and optB share one group.
struct Rig {
    OptionGroup group;
    CheckBox check{QStringLiteral("Check")};
    OptionButton optA{QStringLiteral("A"), QStringLiteral("A"), group};
    OptionButton optB{QStringLiteral("B"), QStringLiteral("B"), group};
    ListBox list{QStringLiteral("List")};
    ListBox checkList{QStringLiteral("CheckList"), true};
    ComboBox combo{QStringLiteral("Combo")};
    TextBox text{QStringLiteral("Text"), 3};
    DriveBox drive{QStringLiteral("Drive")};
    DirBox dir{QStringLiteral("Dir")};
    Button button{QStringLiteral("Button")};
    int runs = 0;

    // The handlerRuns rows expect exact counts starting at zero, so filling the lists and combo
    // here must run no handler.
    Rig() {
        auto count = [this] { ++runs; };
        check.Click = count;
        optA.Click = count;
        optB.Click = count;
        list.Click = count;
        checkList.Click = count;
        combo.Click = count;
        text.Change = count;
        drive.Change = count;
        dir.Change = count;
        button.Click = count;
        list.addItems({QStringLiteral("x"), QStringLiteral("y")});
        checkList.addItems({QStringLiteral("x"), QStringLiteral("y")});
        combo.addItems({QStringLiteral("0"), QStringLiteral("1")});
    }
};

using Action = std::function<void(Rig&)>;
// Declared so a std::function can be carried in a QTest data column.
Q_DECLARE_METATYPE(Action)

void ControlsTest::handlerRuns_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("valueAfter");

    // Each row is one call: name, action, expected handler runs, and the value probe should read
    // afterwards.
    auto add = [](const char* name, Action a, int runs, const char* value) {
        QTest::newRow(name) << a << runs << QString::fromLatin1(value);
    };
    // clang-format off
    // valueAfter is read by the row's own probe, see handlerRuns().
    add("check: code sets 1", [](Rig& r) { r.check.setValue(1); }, 1, "1");
    // The second setValue(1) changes nothing, so runs stays at 1.
    add("check: code sets 1 twice", [](Rig& r) { r.check.setValue(1); r.check.setValue(1); }, 1, "1");
    add("check: code sets 0 on unchecked", [](Rig& r) { r.check.setValue(0); }, 0, "0");
    // The clicks toggle the value 0 to 1 to 0, and each one runs Click, giving 2 runs and a final
    // value of "0".
    add("check: user clicks twice", [](Rig& r) { r.check.click(); r.check.click(); }, 2, "0");
    add("option: code selects", [](Rig& r) { r.optA.setValue(true); }, 1, "A");
    add("option: code selects selected", [](Rig& r) { r.optA.setValue(true); r.optA.setValue(true); }, 1, "A");
    add("option: user clicks other", [](Rig& r) { r.optA.setValue(true); r.optB.click(); }, 2, "B");
    // Only the select counts (1 run), and afterwards the group has no selection, so probe returns
    // an empty string.
    add("option: code deselects", [](Rig& r) { r.optA.setValue(true); r.optA.setValue(false); }, 1, "");
    add("list: code selects entry", [](Rig& r) { r.list.setListIndex(1); }, 1, "1");
    add("list: code selects same entry", [](Rig& r) { r.list.setListIndex(1); r.list.setListIndex(1); }, 1, "1");
    // Moving from 1 to -1 runs no Click: the total stays at 1.
    add("list: code clears selection", [](Rig& r) { r.list.setListIndex(1); r.list.setListIndex(-1); }, 1, "-1");
    // A user click on the entry already selected still runs Click, giving 2.
    add("list: user clicks selected entry", [](Rig& r) { r.list.setListIndex(1); r.list.click(1); }, 2, "1");
    add("checklist: code checks", [](Rig& r) { r.checkList.setChecked(0, true); }, 1, "1");
    add("checklist: code checks checked", [](Rig& r) { r.checkList.setChecked(0, true); r.checkList.setChecked(0, true); }, 1, "1");
    // Only pick runs Click. setText and type change the text silently.
    add("combo: code sets text", [](Rig& r) { r.combo.setText(QStringLiteral("1")); }, 0, "1");
    add("combo: user types", [](Rig& r) { r.combo.type(QStringLiteral("7")); }, 0, "7");
    add("combo: user picks", [](Rig& r) { r.combo.pick(1); }, 1, "1");
    add("text: code sets", [](Rig& r) { r.text.setText(QStringLiteral("12")); }, 1, "12");
    add("text: code sets same", [](Rig& r) { r.text.setText(QStringLiteral("12")); r.text.setText(QStringLiteral("12")); }, 1, "12");
    // Leaving an untouched text box runs no Change.
    add("text: user leaves", [](Rig& r) { r.text.leave(); }, 0, "");
    add("drive: code sets", [](Rig& r) { r.drive.setDrive(QStringLiteral("c:")); }, 1, "c:");
    add("dir: code sets", [](Rig& r) { r.dir.setPath(QStringLiteral("C:\\Quake2")); }, 1, "C:\\Quake2");
    add("dir: code sets same", [](Rig& r) { r.dir.setPath(QStringLiteral("C:\\")); r.dir.setPath(QStringLiteral("C:\\")); }, 1, "C:\\");
    // No probe prefix matches "button:", so the expected value is empty.
    add("button: user presses", [](Rig& r) { r.button.click(); }, 1, "");
    // clang-format on
}

// The colon matters: a "checklist:" row does not start with "check:", so it falls through to its
// own branch.
static QString probe(Rig& r, const QString& row) {
    if (row.startsWith(QLatin1String("check:")))
        return QString::number(r.check.value());
    if (row.startsWith(QLatin1String("option:")))
        return r.group.selected() ? r.group.selected()->name() : QString();
    if (row.startsWith(QLatin1String("list:")))
        return QString::number(r.list.listIndex());
    if (row.startsWith(QLatin1String("checklist:")))
        return QString::number(r.checkList.checkedIndexes().size());
    if (row.startsWith(QLatin1String("combo:")))
        return r.combo.text();
    if (row.startsWith(QLatin1String("text:")))
        return r.text.text();
    if (row.startsWith(QLatin1String("drive:")))
        return r.drive.drive();
    if (row.startsWith(QLatin1String("dir:")))
        return r.dir.path();
    return QString();
}

// A new Rig for each row makes runs start at 0.
void ControlsTest::handlerRuns() {
    QFETCH(Action, action);
    QFETCH(int, runs);
    QFETCH(QString, valueAfter);
    Rig rig;
    action(rig);
    QCOMPARE(rig.runs, runs);
    QCOMPARE(probe(rig, QString::fromLatin1(QTest::currentDataTag())), valueAfter);
}

// Selecting B clears A without running A's Click, so aRuns keeps only the 1 from A's own
// selection.
void ControlsTest::optionGroupSelectsOne() {
    Rig rig;
    int aRuns = 0;
    rig.optA.Click = [&] { ++aRuns; };
    rig.optA.setValue(true);
    rig.optB.setValue(true);
    QVERIFY(!rig.optA.value());
    QVERIFY(rig.optB.value());
    QCOMPARE(aRuns, 1); // deselecting runs nothing
}

// A click both selects the entry and toggles its check. Each of the two clicks runs Click.
void ControlsTest::checkListClickTogglesAndSelects() {
    Rig rig;
    rig.checkList.click(1);
    QCOMPARE(rig.checkList.listIndex(), 1);
    QVERIFY(rig.checkList.isChecked(1));
    QCOMPARE(rig.checkList.checkedItems(), QStringList{QStringLiteral("y")});
    rig.checkList.click(1);
    QVERIFY(!rig.checkList.isChecked(1));
    QCOMPARE(rig.runs, 2);
}

// runs is reset after the setup so that only clear() is counted.
void ControlsTest::listClearRunsNothing() {
    Rig rig;
    rig.checkList.setChecked(0, true);
    rig.checkList.setListIndex(0);
    rig.runs = 0;
    rig.checkList.clear();
    QCOMPARE(rig.runs, 0);
    QCOMPARE(rig.checkList.count(), 0);
    QCOMPARE(rig.checkList.listIndex(), -1);
    rig.checkList.addItem(QStringLiteral("z"));
    QVERIFY(!rig.checkList.isChecked(0)); // checks go with the entries
}

// A list filled for later selects its first entry without reading the rest; the first look at more of
// it reads them, once; clearing or refilling it drops what was never read.
void ControlsTest::entriesHeldBackAreReadOnFirstNeed() {
    // The second constructor argument is set, as for the Rig's checkList, so this list supports
    // setChecked and checkedItems.
    ListBox list(QStringLiteral("List1"), true);
    int reads = 0;
    int clicks = 0;
    int redraws = 0;
    list.Click = [&] { ++clicks; };
    list.observe([&] { ++redraws; });
    const auto read = [&reads] {
        ++reads;
        return QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    };

    // Filling redraws once. The reader is not called yet.
    list.setItemsLater(QStringLiteral("a"), read);
    QCOMPARE(redraws, 1);
    // Index 0 is served by the first entry alone, so reads stays 0.
    list.setListIndex(0);
    QCOMPARE(list.listIndex(), 0);
    QCOMPARE(list.item(0), QStringLiteral("a"));
    QCOMPARE(clicks, 1);
    QCOMPARE(reads, 0);

    // count() needs the whole list, so the reader runs here. item, setChecked and checkedItems
    // after it do not read again: reads is still 1.
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(2), QStringLiteral("c"));
    QCOMPARE(list.listIndex(), 0);
    list.setChecked(1, true);
    QCOMPARE(list.checkedItems(), QStringList{QStringLiteral("b")});
    QCOMPARE(reads, 1);

    // Refilling drops the selection and the checks. addItem then forces the read, bringing reads
    // to 2.
    list.setItemsLater(QStringLiteral("a"), read);
    QCOMPARE(list.listIndex(), -1);
    QVERIFY(list.checkedItems().isEmpty());
    list.addItem(QStringLiteral("d")); // joins the entries read
    QCOMPARE(list.items(), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(reads, 2);

    // clear() discards the unread reader (reads stays 2) and redraws once.
    list.setItemsLater(QStringLiteral("a"), read);
    redraws = 0;
    list.clear();
    QCOMPARE(redraws, 1);
    QCOMPARE(list.count(), 0);
    QCOMPARE(reads, 2);

    // Without a first entry, index 0 is out of range. The selection stays -1 and nothing is read.
    list.setItemsLater(std::nullopt, read); // an empty list
    list.setListIndex(0);
    QCOMPARE(list.listIndex(), -1);
    QCOMPARE(list.count(), 0);
    QCOMPARE(reads, 2);
}

// The Rig's text box was built with 3, so typing keeps "123". A write from code keeps all five
// characters.
void ControlsTest::textBoxLimitsTypingOnly() {
    Rig rig;
    rig.text.type(QStringLiteral("12345"));
    QCOMPARE(rig.text.text(), QStringLiteral("123"));
    rig.text.setText(QStringLiteral("12345"));
    QCOMPARE(rig.text.text(), QStringLiteral("12345"));
}

// The handler receives the key by reference, and setting it to 0 drops the key. The final text "1"
// shows that 13 was seen but added nothing.
void ControlsTest::keyPressCanSwallowKey() {
    Rig rig;
    QList<int> seen;
    rig.text.KeyPress = [&](int& key) {
        seen.append(key);
        if (key == 'x')
            key = 0;
    };
    rig.text.keyPress('1');
    rig.text.keyPress('x');
    rig.text.keyPress(13);
    QCOMPARE(seen, (QList<int>{'1', 'x', 13}));
    QCOMPARE(rig.text.text(), QStringLiteral("1"));
}

// While disabled, user clicks run nothing, but a write from code still runs Click.
void ControlsTest::disabledControlsIgnoreTheUser() {
    Rig rig;
    rig.check.setEnabled(false);
    rig.button.setEnabled(false);
    rig.check.click();
    rig.button.click();
    QCOMPARE(rig.runs, 0);
    rig.check.setValue(1); // code still writes
    QCOMPARE(rig.runs, 1);
}

// Both addItem and addItems insert each entry at its sorted place, whatever order the entries
// arrive in.
void ControlsTest::sortedComboInsertsInOrder() {
    ComboBox box(QStringLiteral("Model_Combo"), true);
    box.addItem(QStringLiteral("male"));
    box.addItem(QStringLiteral("Cyborg"));
    box.addItem(QStringLiteral("female"));
    box.addItems({QStringLiteral("Alpha"), QStringLiteral("zed")});
    QCOMPARE(box.items(),
             (QStringList{QStringLiteral("Alpha"), QStringLiteral("Cyborg"), QStringLiteral("female"),
                          QStringLiteral("male"), QStringLiteral("zed")}));
}

// Each frame is given the whole stack. Each bringToFront leaves only the caller in front, so the
// last call, c, wins.
void ControlsTest::frameStackHasOneInFront() {
    Frame a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    std::vector<Frame*> stack{&a, &b, &c};
    for (Frame* f : stack)
        f->stackWith(stack);
    b.bringToFront();
    c.bringToFront();
    QVERIFY(!a.inFront());
    QVERIFY(!b.inFront());
    QVERIFY(c.inFront());
}

// Three calls but only two redraws: the second setText writes the text that is already there.
void ControlsTest::observersSeeEveryChange() {
    Rig rig;
    int redraws = 0;
    rig.combo.observe([&] { ++redraws; });
    rig.combo.setText(QStringLiteral("1"));
    rig.combo.setEnabled(false);
    rig.combo.setText(QStringLiteral("1"));
    QCOMPARE(redraws, 2);
}

QTEST_GUILESS_MAIN(ControlsTest)
#include "tst_controls.moc"
