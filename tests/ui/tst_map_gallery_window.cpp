/*
 * Checks the map gallery and the map pictures and skin icon the main window shows, over a game
 * folder whose baseq2 pak holds two maps and whose eraser folder holds a third plus a route file
 * for q2dm1. mapOf builds the bytes of a map with one room, a row of spawn points and optional
 * flags. Gallery makes the folder, loads the form, shows a MainWindow and opens the gallery
 * through its menu item. Tests then read the gallery's model rows and filter box, the preview and
 * skin icon on the window's pages, and the PNG cache under XDG_CACHE_HOME.
 */
#include "FormFixture.h"
#include "GameFiles.h"
#include "MainWindow.h"
#include "Main_Form.h"
#include "MapFiles.h"
#include "MapGallery.h"
#include "SkinIcons.h"
#include "Startup.h"
#include "UiRig.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One room spans 0 to 512 across and 0 to 128 high; spawn points sit every 64 units from x 32, so
// three points fall at x 32, 96 and 160, all inside it.
QByteArray mapOf(const QByteArray& message, int spawnPoints, bool flags = false) {
    Test_Map map;
    map.message = message;
    map.rooms = {{{0, 0, 0}, {512, 512, 128}}};
    for (int i = 0; i < spawnPoints; ++i)
        map.spawnPoints.append({float(32 + 64 * i), 64, 24});
    if (flags) {
        map.redFlags = {{100, 100, 24}};
        map.blueFlags = {{400, 400, 24}};
    }
    return map.bytes();
}

// A started program on C:\Quake2 whose baseq2 holds three maps, with its window shown.
struct Gallery {
    FormFixture fx{QStringLiteral("C:\\Quake2")};
    std::unique_ptr<MainWindow> window;

    Gallery() {
        makeGameFolder(fx.drive);
        // The message "McKinley\\nRevival" holds a backslash and an n, and the gallery shows it as
        // "McKinley Revival" with a space.
        fx.drive.write(QStringLiteral("C:\\Quake2\\baseq2\\pak0.pak"),
                       makePakOf({{"maps/q2dm1.bsp", mapOf("The Edge", 3)},
                                  {"maps/q2ctf1.bsp", mapOf("McKinley\\nRevival", 2, true)}}));
        fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\maps\\frag2.bsp"), mapOf("Frag Palace", 1));
        // The route file for q2dm1 gives only that map "bots know it" in its facts.
        fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\routes\\q2dm1.rt3"), "route");
        Form_Load(fx.f());
        window = std::make_unique<MainWindow>(fx.f());
        window->show();
    }
    MapGallery* open() {
        QAction* item = window->findChild<QAction*>(QStringLiteral("MapGallery_MenuItem"));
        item->trigger();
        return window->mapGallery();
    }
    // The first-column text of each model row in order, so it reflects the current filter.
    QStringList shown(MapGallery* gallery) {
        QStringList texts;
        const QAbstractItemModel* model = gallery->view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
};

} // namespace

// The map gallery as the user meets it: the maps of the game folder with their facts, a filter, and the
// choices that reach the map to play and the rotation.
class MapGalleryWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir cache_;

private Q_SLOTS:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // Map pictures are cached under this scratch folder rather than the user's cache.
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
    }

    void showsEveryMapWithItsFactsAndFilters() {
        Gallery app;
        MapGallery* gallery = app.open();
        QVERIFY(gallery && gallery->isVisible());
        QCOMPARE(gallery->windowTitle(), QStringLiteral("Map Gallery"));
        // The rows are ordered by title, and the count takes its plural: 1 spawn point, 2 spawn
        // points.
        QCOMPARE(app.shown(gallery), (QStringList{"Frag Palace\nfrag2 · 1 spawn point",
                                                  "McKinley Revival\nq2ctf1 · 2 spawn points · CTF",
                                                  "The Edge\nq2dm1 · 3 spawn points · bots know it"}));
        // "DM1" matches the code q2dm1 regardless of case, and "revival" matches a title.
        QTest::keyClicks(gallery->filterBox(), QStringLiteral("DM1"));
        QCOMPARE(app.shown(gallery), QStringList{"The Edge\nq2dm1 · 3 spawn points · bots know it"});
        gallery->filterBox()->clear();
        QTest::keyClicks(gallery->filterBox(), QStringLiteral("revival"));
        QCOMPARE(app.shown(gallery).size(), 1);
    }

    void eachMapGetsItsPicture() {
        // Removing the cache makes the gallery draw each picture afresh, so the checks and the PNG
        // count below come from this run.
        QDir(cache_.filePath("Skarnhold")).removeRecursively();
        Gallery app;
        MapGallery* gallery = app.open();
        // Pictures are drawn in the background, so the test waits for them before reading icons.
        app.window->mapLibrary()->waitForPictures();
        const QAbstractItemModel* model = gallery->view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QImage icon =
                model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(192, 144).toImage();
            // Drawn from above: the floor is lighter than the background around it.
            QVERIFY(qGray(icon.pixel(96, 72)) > qGray(icon.pixel(1, 1)));
        }
        // One PNG is cached for each of the three maps.
        QCOMPARE(QDir(cache_.filePath("Skarnhold/maps")).entryList({"*.png"}).size(), 3);
    }

    void playingAMapSelectsItInTheMapListAndShowsItOnGameConfig() {
        Gallery app;
        MapGallery* gallery = app.open();
        gallery->choose(QStringLiteral("frag2"));
        gallery->findChild<QPushButton*>(QStringLiteral("PlayMap_Com"))->click();
        // Play selects the map's title in Map_List and puts +map with its code on the command
        // line.
        QCOMPARE(app.fx.f().Map_List.item(app.fx.f().Map_List.listIndex()), QStringLiteral("Frag Palace"));
        QVERIFY(app.fx.f().CommLine_Text.text().contains(QStringLiteral(" +map frag2")));

        auto* preview = pageWidget<MapPreview>(*app.window, QStringLiteral("MapPreview"));
        QVERIFY(preview);
        QCOMPARE(preview->shownCode(), QStringLiteral("frag2"));
        QCOMPARE(preview->factsText(), QStringLiteral("Frag Palace\nfrag2 · 1 spawn point"));
    }

    void botConfigShowsTheChosenSkinsIcon() {
        Gallery app;
        // Two 32 by 32 images filled with palette indices 1 and 2, whose palettes map index 1 to
        // red and index 2 to blue.
        QByteArray red(32 * 32, '\x01'), blue(32 * 32, '\x02');
        app.fx.drive.write(QStringLiteral("C:\\Quake2\\baseq2\\players\\male\\grunt_i.pcx"),
                           makePcx(32, 32, red, {0, 0xff0000}));
        app.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\players\\male\\viper_i.pcx"),
                           makePcx(32, 32, blue, {0, 0, 0x0000ff}));
        Main_Form& f = app.fx.f();
        auto* icon = pageWidget<SkinIconView>(*app.window, QStringLiteral("SkinIcon"));
        QVERIFY(icon);
        f.Model_Combo.setText(QStringLiteral("male"));
        f.Skin_Combo.setText(QStringLiteral("grunt"));
        // The icon is found in baseq2 for grunt and in eraser for viper; the shown path is
        // relative to the game folder.
        QCOMPARE(icon->shownFile(), QStringLiteral("baseq2\\players\\male\\grunt_i.pcx"));
        QCOMPARE(icon->pixmap().toImage().pixel(32, 32), qRgb(255, 0, 0));
        f.Skin_Combo.setText(QStringLiteral("viper"));
        QCOMPARE(icon->shownFile(), QStringLiteral("eraser\\players\\male\\viper_i.pcx"));
        QCOMPARE(icon->pixmap().toImage().pixel(32, 32), qRgb(0, 0, 255));
        // An unknown skin shows no file and an empty picture.
        f.Skin_Combo.setText(QStringLiteral("nobody"));
        QCOMPARE(icon->shownFile(), QString());
        QVERIFY(icon->pixmap().isNull());
    }

    void anAuthorsMarkupShowsAsWritten() {
        Gallery app;
        app.fx.drive.write(QStringLiteral("C:\\Quake2\\eraser\\maps\\tags.bsp"),
                           mapOf("<img src=x><b>Bold</b> & more", 1));
        MapGallery* gallery = app.open();
        // The filter matches the markup as literal text.
        gallery->filterBox()->setText(QStringLiteral("<b>"));
        QCOMPARE(app.shown(gallery), QStringList{"<img src=x><b>Bold</b> & more\ntags · 1 spawn point"});
        const QString tip = gallery->view()->model()->index(0, 0).data(Qt::ToolTipRole).toString();
        // The tooltip escapes the author's markup, so it shows as written.
        QVERIFY2(tip.contains(QStringLiteral("&lt;img src=x&gt;&lt;b&gt;Bold&lt;/b&gt; &amp; more<br>")),
                 qPrintable(tip));
        gallery->choose(QStringLiteral("tags"));
        gallery->playChosen();
        auto* preview = pageWidget<MapPreview>(*app.window, QStringLiteral("MapPreview"));
        // The preview's last label uses plain text, so the markup is not rendered there.
        QCOMPARE(preview->findChildren<QLabel*>().last()->textFormat(), Qt::PlainText);
    }

    void theButtonsByTheMapListsOpenTheGallery() {
        Gallery app;
        // Each of the two pages must have its own MapGallery_Com button that opens the gallery.
        for (int page : {6, 7}) {
            app.window->tabs()->setCurrentIndex(page);
            // Lets the page switch take effect before the button is looked up and clicked.
            QApplication::processEvents();
            auto* button =
                app.window->tabs()->page(page)->findChild<QPushButton*>(QStringLiteral("MapGallery_Com"));
            QVERIFY(button);
            button->click();
            QVERIFY(app.window->mapGallery() && app.window->mapGallery()->isVisible());
            // Closing the gallery makes the next iteration's visibility check prove that the
            // second button opened it again.
            app.window->mapGallery()->close();
        }
    }
};

QTEST_MAIN(MapGalleryWindowTest)
#include "tst_map_gallery_window.moc"
