// Renders every page of the window, started on a sample game folder, into PNG files:
//   skarnhold_screenshots <output folder>
// Run under a real display server (scripts/screenshots uses Xvfb) so fonts and style are the desktop's.
#include "AboutForm.h"
#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "MainWindow.h"
#include "MapFiles.h"
#include "MapGallery.h"
#include "Presets.h"
#include "ProcessStarter.h"
#include "SampleGame.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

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
    window.showAbout();
    shoot(window.aboutBox(), QStringLiteral("about"));
    window.aboutBox()->close();
    return failures ? 1 : 0;
}
