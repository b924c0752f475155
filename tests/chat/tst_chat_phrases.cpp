#include "Chat_Phrases.h"
#include "FormFixture.h"
#include "Main_Form.h"

#include <QDir>
#include <QTest>

namespace {

// The worked file, its lines ended by `end`.
QByteArray chatFile(const QByteArray& end, bool finalBlankLine = true) {
    QByteArray text = "Lines above the first header are not kept" + end + "-- Greetings" + end +
                      "Hello everyone" + end + "Good to see you" + end + end + "-- Taunts" + end +
                      "Too slow" + end + "Is that all you have" + end;
    if (finalBlankLine)
        text += end;
    return text;
}

// A game folder at C:\Quake2 whose chat.txt holds `bytes`, opened as the user would.
struct ChatRig : FormFixture {
    explicit ChatRig(const QByteArray& bytes, GameFolderLayout layout = {}) {
        makeGameFolder(drive, QStringLiteral("C:\\Quake2"), layout);
        drive.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), bytes);
        f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
    }
    QStringList phrases(int category) {
        f().ChatCategory_List.click(category);
        return f().ChatItems_List.items();
    }
};

} // namespace

class TestChatPhrases : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Blank lines are no phrases, and the last phrase of a category, which the add-on never picks, is not
    // listed.
    void workedFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << chatFile("\r\n");
        QTest::newRow("LF") << chatFile("\n");
        QTest::newRow("lone CR") << chatFile("\r");
        QTest::newRow("CR LF, no final blank line") << chatFile("\r\n", false);
    }
    void workedFile() {
        QFETCH(QByteArray, bytes);
        ChatRig rig(bytes);
        QCOMPARE(rig.f().ChatCategory_List.items(),
                 (QStringList{QStringLiteral("Greetings"), QStringLiteral("Taunts")}));
        QCOMPARE(rig.phrases(0), QStringList{QStringLiteral("Hello everyone")});
        QCOMPARE(rig.phrases(1), QStringList{QStringLiteral("Too slow")});
    }

    // A line whose first character that counts is "-" opens a category; "#" makes a comment; a phrase starts
    // at the first letter or "%", whatever stands before it.
    void linesAsTheAddOnReadsThem() {
        ChatRig rig("-- Empty\r\n"
                    "-- Greetings\r\n"
                    "--Taunts\r\n"
                    "'sup bro?\r\n"
                    "24/7, %s\r\n"
                    "  # not a phrase\r\n"
                    "\t42\r\n"
                    "Too slow\r\n"
                    "last\r\n"
                    "-- \r\n"
                    "nameless\r\n"
                    "end\r\n");
        QCOMPARE(rig.f().ChatCategory_List.items(),
                 (QStringList{QStringLiteral("Empty"), QStringLiteral("Greetings"), QStringLiteral("Taunts"),
                              QString()}));
        QCOMPARE(rig.phrases(0), QStringList());
        QCOMPARE(rig.phrases(1), QStringList());
        QCOMPARE(rig.phrases(2),
                 (QStringList{QStringLiteral("sup bro?"), QStringLiteral("%s"), QStringLiteral("Too slow")}));
        QCOMPARE(rig.phrases(3), QStringList{QStringLiteral("nameless")});
    }

    // A file with the features of the add-on's own chat.txt: a comment header, phrases after other
    // characters, and a category of more phrases than the add-on keeps: those beyond its 64 are marked.
    void stockLikeFileMarksTheOverflow() {
        QByteArray bytes =
            "# Eraser Bot chat data\r\n#\r\n#\tthanks\r\n\r\n-- Greetings\r\nYo!\r\n'sup bro?\r\n"
            "Hi.\r\n\r\n-- Insults (general)\r\n";
        QStringList expected;
        for (int i = 1; i <= 66; ++i) {
            const QByteArray phrase = "Insult " + QByteArray::number(i) + ", %s";
            bytes += phrase + "\r\n";
            if (i < 66)
                expected.append((i > 64 ? UnusedPhraseMark : QString()) + QString::fromLatin1(phrase));
        }
        ChatRig rig(bytes + "\r\n");
        QCOMPARE(rig.f().ChatCategory_List.items(),
                 (QStringList{QStringLiteral("Greetings"), QStringLiteral("Insults (general)")}));
        QCOMPARE(rig.phrases(0), (QStringList{QStringLiteral("Yo!"), QStringLiteral("sup bro?")}));
        const QStringList insults = rig.phrases(1);
        QCOMPARE(insults, expected);
        QCOMPARE(insults.at(63), QStringLiteral("Insult 64, %s"));
        QCOMPARE(insults.at(64), QStringLiteral("(not used) Insult 65, %s"));
    }

    // Only the first eight categories keep their phrases; a click on a later one leaves the list as it was.
    void tenCategories() {
        QByteArray bytes;
        for (int i = 1; i <= 10; ++i)
            bytes +=
                "-- Cat" + QByteArray::number(i) + "\r\nline " + QByteArray::number(i) + "\r\ntail\r\n\r\n";
        ChatRig rig(bytes);
        QCOMPARE(rig.f().ChatCategory_List.count(), 10);
        QCOMPARE(rig.f().ChatCategory_List.item(9), QStringLiteral("Cat10"));
        QCOMPARE(rig.phrases(7), QStringList{QStringLiteral("line 8")});
        QCOMPARE(rig.phrases(8), QStringList{QStringLiteral("line 8")});
        QCOMPARE(rig.phrases(9), QStringList{QStringLiteral("line 8")});
        QCOMPARE(rig.f().ChatPhrases[8], (QStringList{QStringLiteral("line 8"), QStringLiteral("tail")}));
    }

    // The tab shows phrases and changes nothing: its buttons stay disabled and a phrase click does nothing.
    void nothingIsEdited() {
        ChatRig rig(chatFile("\r\n"));
        Main_Form& f = rig.f();
        rig.phrases(0);
        f.ChatItems_List.click(1);
        f.AddChat_Com.click();
        f.EditChat_Com.click();
        f.DeleteChat_Com.click();
        QVERIFY(!f.AddChat_Com.enabled() && !f.EditChat_Com.enabled() && !f.DeleteChat_Com.enabled());
        QCOMPARE(f.ChatItems_List.items(), QStringList{QStringLiteral("Hello everyone")});
        QCOMPARE(rig.drive.read(QStringLiteral("C:\\Quake2\\eraser\\chat.txt")), chatFile("\r\n"));
        QVERIFY(rig.dialogs.calls.isEmpty());
    }

    void nothingToRead_data() {
        QTest::addColumn<bool>("exe");
        QTest::addColumn<bool>("file");
        QTest::newRow("folder fails the check") << false << true;
        QTest::newRow("no chat.txt") << true << false;
    }
    void nothingToRead() {
        QFETCH(bool, exe);
        QFETCH(bool, file);
        FormFixture rig;
        makeGameFolder(rig.drive, QStringLiteral("C:\\Quake2"), GameFolderLayout{exe, true, true, true});
        if (file)
            rig.drive.write(QStringLiteral("C:\\Quake2\\eraser\\chat.txt"), chatFile("\r\n"));
        rig.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        Get_Eraser_Chat(rig.f());
        QCOMPARE(rig.f().ChatCategory_List.count(), 0);
        QCOMPARE(rig.f().ChatItems_List.count(), 0);
        QVERIFY(rig.dialogs.messages().isEmpty());
    }

    // After an edit of chat.txt, Reload lists what the file now holds by the same rules, on the category that
    // was selected, and leaves the file and its folder exactly as they were.
    void reloadShowsTheEditedFile() {
        ChatRig rig(chatFile("\r\n"));
        Main_Form& f = rig.f();
        QCOMPARE(rig.phrases(1), QStringList{QStringLiteral("Too slow")});
        const QByteArray edited =
            "-- Greetings\r\nHi\r\n\r\n-- Insults\r\nNoob\r\n\r\n"
            "-- Taunts\r\nToo slow\r\n  Is that all you have\r\nCatch me, %s\r\nend\r\n";
        const QString file = QStringLiteral("C:\\Quake2\\eraser\\chat.txt");
        rig.drive.write(file, edited);
        const QStringList folder = QDir(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser"))).entryList();
        f.ReloadChat_Com.click();
        QCOMPARE(
            f.ChatCategory_List.items(),
            (QStringList{QStringLiteral("Greetings"), QStringLiteral("Insults"), QStringLiteral("Taunts")}));
        QCOMPARE(f.ChatCategory_List.listIndex(), 2);
        QCOMPARE(f.ChatItems_List.items(),
                 (QStringList{QStringLiteral("Too slow"), QStringLiteral("Is that all you have"),
                              QStringLiteral("Catch me, %s")}));
        QCOMPARE(rig.drive.read(file), edited);
        QCOMPARE(QDir(rig.drive.host(QStringLiteral("C:\\Quake2\\eraser"))).entryList(), folder);
        QVERIFY(rig.dialogs.calls.isEmpty());
    }

    // The hint in the empty phrase list follows what the page shows.
    void reloadWhenTheCategoryOrTheFileIsGone() {
        ChatRig rig(chatFile("\r\n"));
        Main_Form& f = rig.f();
        QCOMPARE(Chat_Items_Hint(f), QStringLiteral("Click a category to see its phrases"));
        rig.phrases(1);
        QCOMPARE(Chat_Items_Hint(f), QString());
        const QString file = QStringLiteral("C:\\Quake2\\eraser\\chat.txt");
        rig.drive.write(file, "-- Greetings\r\nHi\r\n\r\n-- Empty\r\n");
        f.ReloadChat_Com.click();
        QCOMPARE(f.ChatCategory_List.listIndex(), -1);
        QCOMPARE(f.ChatItems_List.count(), 0);
        QCOMPARE(Chat_Items_Hint(f), QStringLiteral("Click a category to see its phrases"));
        rig.phrases(1);
        QCOMPARE(Chat_Items_Hint(f), QStringLiteral("This category has no phrases the bots say"));

        QVERIFY(f.OpenChat_Com.enabled());
        QVERIFY(QFile::remove(rig.drive.host(file)));
        f.ReloadChat_Com.click();
        QCOMPARE(f.ChatCategory_List.count(), 0);
        QVERIFY(!f.OpenChat_Com.enabled());
        QCOMPARE(f.OpenChat_Com.toolTip(), QStringLiteral("The game folder has no eraser\\chat.txt"));
        QCOMPARE(
            Chat_Items_Hint(f),
            QStringLiteral("No phrases: the game folder has no eraser\\chat.txt, or it has no categories"));
    }

    void openChatFile_data() {
        QTest::addColumn<bool>("exe");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << true << true << true << ""
                                << "";
        QTest::newRow("no program for it") << true << true << false << ""
                                           << "%1 could not be opened: the desktop has no program set to "
                                              "open it. Open it with a text editor, "
                                              "then press Reload.";
        QTest::newRow("no chat.txt") << true << false << true << "The game folder has no eraser\\chat.txt"
                                     << "";
        QTest::newRow("folder fails the check") << false << true << true << "Choose the Quake 2 folder first"
                                                << "";
    }
    // Opens the host file in the desktop's program; disabled, with the reason as its tip, when there is none.
    void openChatFile() {
        QFETCH(bool, exe);
        QFETCH(bool, file);
        QFETCH(bool, opens);
        QFETCH(QString, tip);
        QFETCH(QString, message);
        FormFixture rig;
        makeGameFolder(rig.drive, QStringLiteral("C:\\Quake2"), GameFolderLayout{exe, true, true, true});
        const QString chat = QStringLiteral("C:\\Quake2\\eraser\\chat.txt");
        if (file)
            rig.drive.write(chat, chatFile("\r\n"));
        rig.f().Dir1.setPath(QStringLiteral("C:\\Quake2"));
        QStringList opened;
        rig.f().Open_With_Desktop = [&opened, opens](const QString& host) {
            opened << host;
            return opens;
        };
        rig.f().OpenChat_Com.click();
        QCOMPARE(rig.f().OpenChat_Com.enabled(), tip.isEmpty());
        QCOMPARE(rig.f().OpenChat_Com.toolTip(), tip);
        QCOMPARE(opened, tip.isEmpty() ? QStringList{rig.drive.host(chat)} : QStringList());
        const auto messages = rig.dialogs.messages();
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(messages[0].text, message.arg(rig.drive.host(chat)));
            QCOMPARE(messages[0].title, QStringLiteral("Open chat.txt"));
        }
    }

    // Reading again (start-up after the folder was entered) replaces the lists instead of adding to them.
    void readingAgainReplaces() {
        ChatRig rig(chatFile("\r\n"));
        Get_Eraser_Chat(rig.f());
        QCOMPARE(rig.f().ChatCategory_List.count(), 2);
        QCOMPARE(rig.phrases(0).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestChatPhrases)
#include "tst_chat_phrases.moc"
