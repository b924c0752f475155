#include "ControlWidgets.h"
#include "MatchCheckLine.h"
#include "Match_Check.h"
#include "UiRig.h"
#include "Wire_Check.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>

// What assistive tools reach of the window and what they can do there, and the Chat Editor page that says
// where its phrases come from.
class WindowDetailsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void pressingATabThroughAssistiveToolsShowsItsPage();
    void engineProgramIsReadOutAsItsText();
    void presetRowAndFindingsAreInTheAccessibilityTree();
    void chatPageSaysWhereThePhrasesComeFrom();
    void chatPageWithoutChatTxt();
};

namespace {

// The objects assistive tools reach by walking down from the application.
QStringList reachable(QAccessibleInterface* from, int depth = 0) {
    QStringList names;
    if (!from || depth > 40)
        return names;
    if (from->object() && !from->object()->objectName().isEmpty())
        names << from->object()->objectName();
    for (int i = 0; i < from->childCount(); ++i)
        names << reachable(from->child(i), depth + 1);
    return names;
}

QAccessibleInterface* tabOfRow(QTabBar* row, const QString& name) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(row);
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i)->role() == QAccessible::PageTab && bar->child(i)->text(QAccessible::Name) == name)
            return bar->child(i);
    return nullptr;
}

// C:\Quake2 with quake2.exe and the add-on's chat.txt, entered as the game folder.
struct ChatPage : UiRig {
    static constexpr const char* Chat = "-- Greetings\r\nHello everyone\r\nGood to see you\r\n\r\n"
                                        "-- Taunts\r\nToo slow\r\n\r\n";
    explicit ChatPage(bool withChat = true) {
        file(QStringLiteral("Quake2/quake2.exe"));
        folder(QStringLiteral("Quake2/eraser"));
        if (withChat)
            file(QStringLiteral("Quake2/eraser/chat.txt"), Chat);
        f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        show();
    }
    QString chatHost() const { return dir.path() + QStringLiteral("/c/Quake2/eraser/chat.txt"); }
    QByteArray chatBytes() const {
        QFile chat(chatHost());
        return chat.open(QIODevice::ReadOnly) ? chat.readAll() : QByteArray();
    }
};

} // namespace

// A row keeps a current tab while the other row's page is in view; pressing that tab through the
// accessibility interface must still bring its page forward, and only the tab of the page in view is
// selected.
void WindowDetailsTest::pressingATabThroughAssistiveToolsShowsItsPage() {
    UiRig rig;
    MainWindow& window = rig.show();
    QAccessibleInterface* botConfig = tabOfRow(window.tabs()->rowBar(1), QStringLiteral("Bot Config"));
    QVERIFY(botConfig);
    QCOMPARE(window.tabs()->rowBar(1)->currentIndex(), 0);
    QVERIFY(!botConfig->state().selected);
    QCOMPARE(botConfig->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});

    botConfig->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.tabs()->currentIndex(), 4);
    QVERIFY(botConfig->state().selected);

    QAccessibleInterface* quakeConfig = tabOfRow(window.tabs()->rowBar(0), QStringLiteral("Quake Config"));
    QVERIFY(!quakeConfig->state().selected);
    quakeConfig->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.tabs()->currentIndex(), 0);
    QVERIFY(quakeConfig->state().selected && !botConfig->state().selected);

    tabOfRow(window.tabs()->rowBar(1), QStringLiteral("Available Maps"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.tabs()->currentIndex(), 7);
    QCOMPARE(botConfig->parent()->object(), window.tabs()->rowBar(1));
}

// The line under "Engine" is read out as the program it names, by name only while it names none.
void WindowDetailsTest::engineProgramIsReadOutAsItsText() {
    UiRig rig;
    rig.show();
    QAccessibleInterface* line =
        QAccessible::queryAccessibleInterface(rig.widget(QStringLiteral("EnginePath_Label")));
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Engine program"));
    rig.f().EnginePath_Label.setCaption(QStringLiteral("/opt/quake 2/q2pro"));
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("/opt/quake 2/q2pro"));
}

// The preset row and the list of the check's findings are reached from the application like any control;
// a finding chosen with the keyboard brings its page forward and closes the list.
void WindowDetailsTest::presetRowAndFindingsAreInTheAccessibilityTree() {
    UiRig rig;
    Wire_Match_Check(rig.f());
    MainWindow& window = rig.show();
    Recheck_Match(rig.f());
    const QList<Finding> findings = rig.f().Match_Check->findings();
    QVERIFY(!findings.isEmpty());
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    const QStringList before = reachable(app);
    QVERIFY(before.contains(QStringLiteral("Preset_Combo")));
    QVERIFY(!before.contains(QStringLiteral("MatchCheck_List")));

    window.tabs()->setCurrentIndex(6);
    auto* line = window.findChild<MatchCheckLine*>(QStringLiteral("MatchCheck_Label"));
    QVERIFY(line->isVisible());
    QTest::mouseClick(line, Qt::LeftButton);
    QWidget* list = line->findingsWindow();
    QVERIFY(list && QTest::qWaitForWindowActive(list));
    QVERIFY(reachable(app).contains(QStringLiteral("MatchCheck_List")));
    auto* entries = list->findChild<QListWidget*>(QStringLiteral("MatchCheck_List"));
    QCOMPARE(entries->count(), findings.size());
    QCOMPARE(entries->item(0)->text(),
             findings.first().message + QStringLiteral("  \u2192 ") + Page_Title(findings.first().page));
    QTRY_COMPARE(QApplication::focusWidget(), entries);
    const QPointer<QWidget> guard(list);
    QTest::keyClick(entries, Qt::Key_Return);
    QCOMPARE(window.tabs()->currentIndex(), int(findings.first().page));
    QTRY_VERIFY(!guard);
}

// The page says where the phrases come from, opens chat.txt in the desktop's program, reads it again after
// an edit without writing it, and its empty phrase list says how to fill it. The three buttons that would
// edit stay disabled.
void WindowDetailsTest::chatPageSaysWhereThePhrasesComeFrom() {
    ChatPage rig;
    QCOMPARE(rig.f().ExeFound_Label.caption(), QStringLiteral("Correct directory"));
    QCOMPARE(
        rig.widget<QLabel>(QStringLiteral("ChatSource_Label"))->text(),
        QStringLiteral("The bots' phrases come from eraser\\chat.txt in the game folder; they are changed "
                       "by editing that file."));
    for (const char* name : {"AddChat_Com", "EditChat_Com", "DeleteChat_Com"})
        QVERIFY(!rig.widget(QString::fromLatin1(name))->isEnabled());
    auto* open = rig.widget<QAbstractButton>(QStringLiteral("OpenChat_Com"));
    auto* reload = rig.widget<QAbstractButton>(QStringLiteral("ReloadChat_Com"));
    QCOMPARE(open->text(), QStringLiteral("Open chat.txt"));
    QCOMPARE(reload->text(), QStringLiteral("Reload"));
    QVERIFY(open->isEnabled() && reload->isEnabled());

    auto* phrases = rig.widget<ListView>(QStringLiteral("ChatItems_List"));
    QCOMPARE(phrases->count(), 0);
    QCOMPARE(phrases->placeholderText(), QStringLiteral("Click a category to see its phrases"));
    auto* categories = rig.widget<ListView>(QStringLiteral("ChatCategory_List"));
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualItemRect(categories->item(0)).center());
    QCOMPARE(phrases->count(), 1);
    QCOMPARE(phrases->item(0)->text(), QStringLiteral("Hello everyone"));

    QStringList opened;
    rig.f().Open_With_Desktop = [&opened](const QString& host) {
        opened << host;
        return true;
    };
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(opened, QStringList{rig.chatHost()});

    const QByteArray edited = "-- Greetings\r\nHello everyone\r\nHi there, %s\r\nGood to see you\r\n\r\n";
    rig.file(QStringLiteral("Quake2/eraser/chat.txt"), edited);
    QTest::mouseClick(reload, Qt::LeftButton);
    QCOMPARE(categories->count(), 1);
    QCOMPARE(categories->currentRow(), 0);
    // The last phrase of a category, which the add-on never picks, is not listed.
    QCOMPARE(phrases->count(), 2);
    QCOMPARE(phrases->item(1)->text(), QStringLiteral("Hi there, %s"));
    QCOMPARE(rig.chatBytes(), edited);
    QVERIFY(rig.dialogs.calls.isEmpty());
}

void WindowDetailsTest::chatPageWithoutChatTxt() {
    ChatPage rig(false);
    auto* open = rig.widget<QAbstractButton>(QStringLiteral("OpenChat_Com"));
    QVERIFY(!open->isEnabled());
    QCOMPARE(open->toolTip(), QStringLiteral("The game folder has no eraser\\chat.txt"));
    QCOMPARE(rig.widget<ListView>(QStringLiteral("ChatItems_List"))->placeholderText(),
             QStringLiteral("No phrases: the game folder has no eraser\\chat.txt, or it has no categories"));
    // Written after the start: Reload finds it.
    rig.file(QStringLiteral("Quake2/eraser/chat.txt"), ChatPage::Chat);
    QTest::mouseClick(rig.widget<QAbstractButton>(QStringLiteral("ReloadChat_Com")), Qt::LeftButton);
    QVERIFY(open->isEnabled());
    QCOMPARE(rig.widget<ListView>(QStringLiteral("ChatCategory_List"))->count(), 2);
    QCOMPARE(rig.widget<ListView>(QStringLiteral("ChatItems_List"))->placeholderText(),
             QStringLiteral("Click a category to see its phrases"));
}

QTEST_MAIN(WindowDetailsTest)
#include "tst_window_details.moc"
