// Renders every page of the window, started on a sample game folder, into PNG files:
//   skarnhold_screenshots <output folder>
// Run under a real display server (scripts/screenshots uses Xvfb) so fonts and style are the desktop's.
#include "AboutForm.h"
#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "FriendsWindow.h"
#include "MainWindow.h"
#include "MapFiles.h"
#include "MapGallery.h"
#include "MatchCheckLine.h"
#include "MatchReportWindow.h"
#include "Oob_Protocol.h"
#include "Presets.h"
#include "ProcessStarter.h"
#include "SampleGame.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "TabStrip.h"
#include "Wire_Check.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <cstdio>
#include <memory>
#include <vector>

// A game server on 127.0.0.1 answering "info 34" and "status" as the engine does.
static std::unique_ptr<QUdpSocket> standInServer(quint16 port, const QByteArray& name, const QByteArray& game,
                                                 const QByteArray& map, const QList<QByteArray>& players) {
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress(QHostAddress::LocalHost), port) &&
        !socket->bind(QHostAddress(QHostAddress::LocalHost), 0))
        return nullptr;
    QUdpSocket* s = socket.get();
    QObject::connect(s, &QUdpSocket::readyRead, s, [=] {
        while (s->hasPendingDatagrams()) {
            const QNetworkDatagram query = s->receiveDatagram();
            QByteArray reply;
            if (query.data() == Oob_Packet("info 34"))
                reply =
                    Oob_Packet("info\n" + name.rightJustified(16, ' ') + ' ' + map.rightJustified(8, ' ') +
                               ' ' + QByteArray::number(players.size()).rightJustified(2, ' ') + "/16\n");
            else if (query.data() == Oob_Packet("status")) {
                QByteArray text = "print\n\\gamename\\" + game + "\\hostname\\" + name + "\\mapname\\" + map +
                                  "\\maxclients\\16\n";
                for (const QByteArray& player : players)
                    text += player + '\n';
                reply = Oob_Packet(text);
            }
            if (!reply.isEmpty())
                s->writeDatagram(reply, query.senderAddress(), quint16(query.senderPort()));
        }
    });
    return socket;
}

// A made-up map of a few rooms at different heights joined along a winding path, with spawn points.
static QByteArray sampleMap(quint32 seed, const QByteArray& name) {
    QRandomGenerator random(seed);
    Test_Map map;
    map.message = name;
    float x = 0, y = 0, z = 0;
    for (int i = 0; i < 9; ++i) {
        const float w = float(256 + random.bounded(4) * 128), d = float(256 + random.bounded(4) * 128);
        map.rooms.append(Test_Room{{x, y, z}, {x + w, y + d, z + 256}});
        map.spawnPoints.append(Test_Point{x + w / 2, y + d / 2, z + 24});
        // The next room opens off this one's east or north side, a step up or down.
        if (random.bounded(2))
            x += w;
        else
            y += d;
        x -= float(random.bounded(3) * 64);
        z += float((int(random.bounded(5)) - 2) * 48);
    }
    if (name.startsWith("McKinley")) {
        map.redFlags = {map.spawnPoints.first()};
        map.blueFlags = {map.spawnPoints.last()};
    }
    return map.bytes();
}

// An evening of three matches against the bots, as the game's console logs them.
static QByteArray sampleConsoleLog(int seed) {
    const char* const names[] = {"Player", "Major", "Rat Bastard", "Anna Lee"};
    const char* const deaths[] = {"%1 was railed by %2", "%1 ate %2's rocket",
                                  "%1 was melted by %2's hyperblaster",
                                  "%1 was blown away by %2's super shotgun"};
    QByteArray log = "\x02The Edge\n";
    for (const char* name : names)
        log += QByteArray(name) + " entered the game\n";
    for (int n = 0; n < 40; ++n) {
        const int victim = (n * 7 + seed) % 4;
        const int killer = (victim + 1 + (n * 3 + seed) % 3) % 4;
        // The player improves from one match to the next.
        const int k = (n % (5 - seed) == 0) ? 0 : killer;
        if (n % 13 == 5) {
            log += QByteArray(names[victim]) + " cratered.\n";
            continue;
        }
        if (k == victim)
            continue;
        log += QByteArray(deaths[n % 4]).replace("%1", names[victim]).replace("%2", names[k]) + "\n";
    }
    return log + "Fraglimit hit.\n";
}

static QString slug(QString title) {
    return title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skarnhold_screenshots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir root;
    if (!root.isValid() || !writeSampleGame(root.path())) {
        std::fprintf(stderr, "cannot write the sample game folder\n");
        return 1;
    }
    // Real maps for the gallery, loose in eraser, so they shadow the sample's empty pak entries.
    const QList<QPair<QString, QByteArray>> maps = {
        {"q2dm1", "The Edge"},         {"q2dm2", "Tokay's Towers"}, {"q2dm3", "The Frag Pipe"},
        {"q2dm4", "Lost Hallways"},    {"q2dm5", "The Pits"},       {"q2dm6", "Lava Tomb"},
        {"q2ctf1", "McKinley Revival"}};
    for (int i = 0; i < maps.size(); ++i) {
        QDir().mkpath(root.filePath(QStringLiteral("Quake2/eraser/maps")));
        QFile file(root.filePath(QStringLiteral("Quake2/eraser/maps/%1.bsp").arg(maps[i].first)));
        if (!file.open(QIODevice::WriteOnly) || file.write(sampleMap(quint32(i + 7), maps[i].second)) < 0)
            return 1;
    }
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    // A Wine prefix whose drive C: is the sample's, so the pictures show no finding of this machine's.
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
    QFile::link(root.path(), prefix + QStringLiteral("/dosdevices/c:"));
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    FileSystem::DriveMap drives;
    drives.insert(QLatin1Char('C'), root.path());
    FileSystem fs(drives, root.path() + QStringLiteral("/Quake2"));
    SettingsStore store(root.filePath(QStringLiteral("settings.sqlite")));
    store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("Version"), QStringLiteral("1.06"));
    store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("BatchDrive"), QStringLiteral("c:"));
    store.Save_Setting(QStringLiteral("Startup"), QStringLiteral("BatchPath"), QStringLiteral("C:\\Scripts"));
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    auto form = Create_Main_Form(Services{store, fs, dialogs, starter});
    Wire_Match_Check(*form);
    Form_Load(*form);
    Main_Form& f = *form;
    f.CTF_Option.setValue(true);
    Save_Preset(store, Preset_From_Form(f, QStringLiteral("CTF with friends")));
    f.DM_Option.setValue(true);
    // A few choices, so the pages show what a user would see mid-way.
    f.BotChat_Check.setChecked(true);
    f.ClientCommands_Check.setChecked(true);
    for (int flag : {2, 5, 10})
        f.Flag_Check[flag].setChecked(true);
    f.SpawnSpecific_Option.setValue(true);
    if (f.DMSpawn_List.count() > 2) {
        f.DMSpawn_List.click(0);
        f.DMSpawn_List.click(2);
    }
    if (f.ChatCategory_List.count() > 0)
        f.ChatCategory_List.click(0);
    if (f.Map_List.count() > 3)
        f.Map_List.click(3);

    // A second preset, and the window on the first as --preset would start it.
    Save_Preset(store, Preset_From_Form(f, QStringLiteral("Quick DM")));

    MainWindow window(f, QStringLiteral("Quick DM"));
    window.show();
    int failures = 0;
    auto shoot = [&](QWidget* widget, const QString& name) {
        QApplication::processEvents();
        const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
        if (!widget->grab().save(file))
            ++failures;
        std::printf("%s\n", qPrintable(file));
    };
    TabStrip* tabs = window.tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // A page's map picture is drawn in the background when the page is shown: taken once it has arrived.
        QApplication::processEvents();
        window.mapLibrary()->waitForPictures();
        QTabBar* bar = tabs->rowBar(i / 4);
        shoot(&window, QStringLiteral("tab-%1-%2").arg(i + 1).arg(slug(bar->tabText(i % 4))));
    }
    // A setup changed since its preset was chosen.
    tabs->setCurrentIndex(1);
    f.BotChat_Check.click();
    shoot(&window, QStringLiteral("presets"));
    window.showMapGallery();
    window.mapLibrary()->waitForPictures();
    window.mapGallery()->choose(QStringLiteral("q2dm3"));
    shoot(window.mapGallery(), QStringLiteral("map-gallery"));
    window.mapGallery()->close();
    // What a first start shows when no game folder was found: the hint beside the folder tree.
    tabs->setCurrentIndex(0);
    f.Dir1.setPath(QStringLiteral("C:\\"));
    shoot(&window, QStringLiteral("first-start"));
    // The findings of the match check, listed over the window as a click on its line lists them.
    tabs->setCurrentIndex(1);
    f.Dir1.setPath(QStringLiteral("C:\\Quake2"));
    f.BotChat_Check.click();
    // Two things a player meets: a skin gone from a bot's model, and a map chosen that is not installed.
    if (f.DMSpawn_List.count() > 0 && !f.BotRoster.empty()) {
        const BotRecord& bot = f.BotRoster.front();
        QFile::remove(
            root.filePath(QStringLiteral("Quake2/baseq2/players/%1/%2.pcx").arg(bot.Model, bot.Skin)));
        f.DMSpawn_List.setChecked(0, true);
    }
    if (f.Map_List.count() > 0)
        f.Map_List.click(f.Map_List.count() - 1);
    if (auto* check = window.findChild<MatchCheckLine*>(); check && check->isVisible()) {
        check->showFindings();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 500)
            QApplication::processEvents();
        if (QWidget* list = check->findingsWindow()) {
            const QRect both = window.frameGeometry().united(list->frameGeometry());
            const QPixmap screen =
                window.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
            const QString file = QDir(out).filePath(QStringLiteral("match-check.png"));
            if (!screen.save(file))
                ++failures;
            std::printf("%s\n", qPrintable(file));
            list->close();
        }
    }
    window.showAbout();
    shoot(window.aboutBox(), QStringLiteral("about"));
    window.aboutBox()->close();

    // Play with Friends, with stand-in servers on 127.0.0.1: the match hosted (its start recorded, not
    // run) and watched, then the games found.
    f.Dir1.setPath(QStringLiteral("C:\\Quake2"));
    const auto own =
        standInServer(27910, "Friday Frags", "eraser", "q2dm1", {"14 32 \"Kit\"", "9 48 \"Lena\""});
    const auto other = standInServer(27911, "Lena's Eraser", "eraser", "q2dm3", {"3 61 \"Moe\""});
    const auto base = standInServer(27912, "Base Server", "baseq2", "base1", {});
    if (!own || !other || !base)
        return 1;
    qputenv("SKARNHOLD_SCAN_TARGETS", QStringLiteral("127.0.0.1:%1,127.0.0.1:%2,127.0.0.1:%3")
                                          .arg(own->localPort())
                                          .arg(other->localPort())
                                          .arg(base->localPort())
                                          .toLatin1());
    qputenv("SKARNHOLD_RUNNER", "true");
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("state"))));
    f.Server.name = QStringLiteral("Friday Frags");
    f.Server.port = own->localPort();
    FriendsWindow* friends = window.friendsWindow();
    friends->lanAddresses = {QStringLiteral("192.168.1.20")};
    friends->watchIntervalMs = 100;
    friends->showHost();
    friends->findChild<QRadioButton*>(QStringLiteral("PlayListen_Option"))->click();
    friends->findChild<QPushButton*>(QStringLiteral("StartServer_Com"))->click();
    QTest::qWait(1500);
    shoot(friends, QStringLiteral("friends-host"));
    friends->showFindGames();
    QTest::qWait(1700);
    friends->findChild<QTableWidget*>(QStringLiteral("Servers_Table"))->selectRow(0);
    shoot(friends, QStringLiteral("friends-find"));

    // After the match: three matches kept, the last one's report and the history.
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", root.filePath(QStringLiteral("state")).toUtf8());
    for (int match = 0; match < 3; ++match) {
        Match_Record record;
        record.played = QDateTime(QDate(2026, 12, 10 + match), QTime(20, 30));
        record.preset = QStringLiteral("Quick DM");
        record.player = QStringLiteral("Player");
        record.commandLine =
            QStringLiteral("C:\\Quake2\\quake2.exe +set game eraser +skill 2 +teamplay 0 +map q2dm1 "
                           "+set bot_num 3 +set logfile 2");
        record.report = Build_Match_Report(Read_Match_Log(sampleConsoleLog(match)));
        Save_Match_Record(matchHistoryFolder(QProcessEnvironment::systemEnvironment()), record);
    }
    window.matchReports()->showLast();
    shoot(window.matchReports()->reportWindow(), QStringLiteral("match-report"));
    window.matchReports()->reportWindow()->close();
    window.matchReports()->showHistory();
    window.matchReports()->historyWindow()->presets()->setCurrentIndex(1);
    shoot(window.matchReports()->historyWindow(), QStringLiteral("match-history"));
    return failures ? 1 : 0;
}
