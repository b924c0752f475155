#pragma once

#include "Map_Finder.h"
#include "Map_Picture.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
struct Main_Form;

// The maps of the game folder and their pictures, shared by the gallery and the Game Config page. Finding
// again is cheap while nothing changed; pictures are made off the window's thread and kept.
class MapLibrary : public QObject {
    Q_OBJECT
public:
    explicit MapLibrary(Main_Form& form, QObject* parent = nullptr);
    // The maps of the game folder chosen now, found again. What an earlier call returned changes with it.
    const Game_Maps& maps();
    // A map of what maps() found last.
    const Found_Map* map(const QString& code);
    // Where the game finds `relativePath`, on the search path of what maps() found last.
    std::optional<Game_File_Place> locate(const QString& relativePath) {
        return finder_.locate(relativePath);
    }
    // The picture of `code`, or a null image while it is being made (pictureReady follows).
    QImage picture(const QString& code);
    void waitForPictures() { pictures_.waitForAll(); }

    // The library of the main window `widget` belongs to; null outside one.
    static MapLibrary* of(QWidget* widget);

Q_SIGNALS:
    void pictureReady(const QString& code);

private:
    Main_Form& form_;
    Map_Finder finder_;
    Map_Pictures pictures_;
    QString folder_;
    const Game_Maps* found_ = nullptr;
    QHash<QString, QImage> made_;
    QSet<QString> asked_;
};

// "Map Gallery": every map the game finds, with its picture, long name, code, spawn points, CTF flags and
// whether the bots know it; a filter box; Play This Map and Add to Rotation.
class MapGallery : public QWidget {
    Q_OBJECT
public:
    MapGallery(Main_Form& form, MapLibrary& library, QWidget* parent = nullptr);
    // Finds the maps again and shows them.
    void refresh();

    QLineEdit* filterBox() const { return filter_; }
    QListView* view() const { return view_; }
    // The code of the map chosen in the gallery; empty when none is.
    QString chosenCode() const;
    void choose(const QString& code);
    void playChosen();
    void addChosenToRotation();

private:
    void showPicture(const QString& code);
    void updateButtons();

    Main_Form& form_;
    MapLibrary& library_;
    QLineEdit* filter_;
    QListView* view_;
    QLabel* summary_;
    QPushButton* play_;
    QPushButton* rotation_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
};

// The picture and facts of the map to play, on the Game Config page.
class MapPreview : public QWidget {
    Q_OBJECT
public:
    explicit MapPreview(Main_Form& form, QWidget* parent = nullptr);
    QString shownCode() const { return code_; }
    QString factsText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMapToPlay();
    Main_Form& form_;
    QPointer<MapLibrary> library_;
    QLabel* picture_;
    QLabel* facts_;
    QString code_;
};

// Opens the gallery of the main window `from` belongs to.
void Open_Map_Gallery(QWidget* from);
// The facts of a map in words, as the gallery and the Game Config page show them.
QString Map_Facts_Line(const Found_Map& map);
