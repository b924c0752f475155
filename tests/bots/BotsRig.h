#pragma once

#include "Bots_Cfg.h"
#include "FormFixture.h"
#include "Main_Form.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>
#include <utility>

// Failures show the bot's fields.
inline char* toString(const BotRecord& b) {
    return QTest::toString(QStringLiteral("%1 %2/%3 %4 %5 %6 %7 %8 %9 %10")
                               .arg(b.Name, b.Model, b.Skin)
                               .arg(b.Accuracy)
                               .arg(b.Agressiveness)
                               .arg(b.CombatSkills)
                               .arg(b.FaveWeapon)
                               .arg(b.QuadFreak)
                               .arg(b.Camper)
                               .arg(b.Ping));
}

// The teams section of the worked file: two teams as the add-on reads them, with abbreviation, model/skin
// and members.
inline const QByteArray WorkedTeams = "\"Alpha\"  \"A\"  \"male/grunt\"  [\"Grunt\" \"Vixen\"]\r\n"
                                      "\"Omega\"  \"O\"  \"\"  []\r\n";

// The worked bots.cfg: four bots, two teams, and the view-weapon line of "brute".
inline QByteArray workedFile() {
    return "[bots]\r\n"
           "\"Grunt\"        \"male/grunt\"         2 2 2 3 0 0 100\r\n"
           "\"Ironhide\"     \"cyborg/oni911\"      4 3 5 9 1 0 50\r\n"
           "\"Vixen\"        \"female/jezebel\"     3 4 2 7 0 1 250\r\n"
           "\"Knight\"       \"brute/red\"          2 2 2 8 0 0 100\r\n"
           "[teams]\r\n" +
           WorkedTeams +
           "[view weapons]\r\n"
           "\"male\"\r\n"
           "\"female\"\r\n"
           "\"cyborg\"\r\n"
           "\"brute\"\r\n";
}

// A headless window over a temporary drive with a game folder at C:\Quake2 whose players folder holds the
// models male, female, cyborg and brute with a few skins each.
struct BotsRig : FormFixture {
    const QString game = QStringLiteral("C:\\Quake2");

    explicit BotsRig(bool bruteViewWeapon = true) {
        makeGameFolder(drive, game);
        addModel(QStringLiteral("male"), {QStringLiteral("grunt"), QStringLiteral("cipher")});
        addModel(QStringLiteral("female"), {QStringLiteral("jezebel")});
        addModel(QStringLiteral("cyborg"), {QStringLiteral("oni911")});
        addModel(QStringLiteral("brute"), {QStringLiteral("red"), QStringLiteral("blue")});
        if (bruteViewWeapon)
            drive.write(game + QStringLiteral("\\baseq2\\players\\brute\\w_bfg.md2"), "IDP2");
    }

    // A model folder holding each skin's image and icon image.
    void addModel(const QString& model, const QStringList& skins, const QString& gameDir = QString()) const {
        const QString dir =
            (gameDir.isEmpty() ? game : gameDir) + QStringLiteral("\\baseq2\\players\\") + model;
        drive.mkdir(dir);
        for (const QString& skin : skins) {
            drive.write(dir + QLatin1Char('\\') + skin + QStringLiteral(".pcx"), "PCX");
            drive.write(dir + QLatin1Char('\\') + skin + QStringLiteral("_i.pcx"), "PCX");
        }
    }

    QString cfgPath(const QString& gameDir = QString()) const {
        return (gameDir.isEmpty() ? game : gameDir) + QStringLiteral("\\eraser\\bots.cfg");
    }
    void writeCfg(const QByteArray& bytes, const QString& gameDir = QString()) const {
        drive.write(cfgPath(gameDir), bytes);
    }
    QByteArray cfg(const QString& gameDir = QString()) const { return drive.read(cfgPath(gameDir)); }

    // Makes `dir` the game folder without running the folder-change handling, so that a test decides
    // itself when the roster is loaded.
    void pointAt(const QString& dir) {
        auto change = std::exchange(f().Dir1.Change, nullptr);
        f().Dir1.setPath(dir);
        f().Dir1.Change = std::move(change);
    }

    // Opens the game folder as start-up does: load the roster and show the first bot. Messages of the
    // load stay recorded.
    void load(const QString& dir = QString()) {
        pointAt(dir.isEmpty() ? game : dir);
        QVERIFY(Get_Eraser_Bots(f()).ok());
        f().BotCfg_List.setListIndex(0);
    }
    // Writes `bytes` as bots.cfg, loads it and forgets the load's messages.
    void open(const QByteArray& bytes) {
        writeCfg(bytes);
        load();
        dialogs.clear();
    }

    QStringList rosterNames() const {
        QStringList names;
        for (const BotRecord& bot : form->BotRoster)
            names.append(bot.Name);
        return names;
    }
};
