/*
 * MapLibrary finds the maps of the game folder through a finder and keeps their pictures in a
 * cache. Map_Pictures makes those pictures in the background and announces each one with
 * pictureReady. MapGallery lays the maps out as a filterable icon grid, and MapPreview shows the
 * map the setup will play. Both ask the library for pictures and redraw one item when its picture
 * arrives. Play and Add to Rotation copy the chosen map and hand it to form functions, and any
 * error appears in a message box.
 */
#include "MapGallery.h"

#include "FileSystem.h"
#include "MainWindow.h"
#include "Main_Form.h"
#include "Map_Gallery.h"
#include "WindowsPath.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Both roles sit above Qt::UserRole, so they do not clash with the text, icon or tool tip Qt
// stores in each item.
constexpr int CodeRole = Qt::UserRole + 1;
constexpr int FilterRole = Qt::UserRole + 2; // what the filter box matches: names, code, file
const QSize IconSize(192, 144);

// Fills the whole frame with a dark colour, so a null picture yields a plain placeholder. A real
// picture keeps its aspect ratio and is centred: 400×200 scaled into 192×144 becomes 192×96, drawn
// at (0, 24).
QPixmap framed(const QImage& picture, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(24, 24, 28));
    if (picture.isNull())
        return pixmap;
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&pixmap);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return pixmap;
}

} // namespace

// Joins the code and facts with middle dots, for example "abc · 3 spawn points · CTF · bots know
// it". When the map cannot be read, the error replaces the spawn count and the CTF mark.
QString Map_Facts_Line(const Found_Map& map) {
    QStringList parts{map.code};
    if (!map.facts.error.isEmpty()) {
        parts << QStringLiteral("cannot be read: it ") + map.facts.error;
    } else {
        const auto spawns = map.facts.spawnPoints.size();
        parts << (spawns == 1 ? QStringLiteral("1 spawn point")
                              : QStringLiteral("%1 spawn points").arg(spawns));
        if (map.facts.ctf())
            parts << QStringLiteral("CTF");
    }
    if (map.botsKnowIt)
        parts << QStringLiteral("bots know it");
    return parts.join(QStringLiteral(" · "));
}

MapLibrary::MapLibrary(Main_Form& form, QObject* parent) : QObject(parent), form_(form) {
    connect(&pictures_, &Map_Pictures::ready, this, [this](const QString& code, const QImage& picture) {
        // The picture is stored before the signal, so a listener that calls picture() gets it from
        // the cache.
        made_.insert(code, picture);
        Q_EMIT pictureReady(code);
    });
}

// The folder is worked out again on each call. When it changes, the cached and requested pictures
// are dropped, so old pictures are not shown and every code can be requested again.
const Game_Maps& MapLibrary::maps() {
    const QString folder = form_.fs.hostPath(form_.Dir1.path());
    if (folder != folder_) {
        folder_ = folder;
        made_.clear();
        asked_.clear();
    }
    found_ = &finder_.find(folder_);
    return *found_;
}

const Found_Map* MapLibrary::map(const QString& code) {
    // Only the first call runs maps(). Later calls search the last result without checking the
    // folder, and the search compares codes exactly.
    if (!found_)
        maps();
    for (const Found_Map& map : found_->maps)
        if (map.code == code)
            return &map;
    return nullptr;
}

QImage MapLibrary::picture(const QString& code) {
    // A picture has three outcomes: a cached image is returned, a pending request returns a null
    // image, and a new request is started and returns a null image until pictureReady.
    if (const auto it = made_.constFind(code); it != made_.cend())
        return *it;
    // Until the folder changes, each code is requested at most once, even if no picture ever comes
    // back.
    if (asked_.contains(code))
        return {};
    const Found_Map* found = map(code);
    if (!found)
        return {};
    asked_.insert(code);
    pictures_.request({code, found->place, found->facts, Find_Levelshot(finder_, code),
                       Map_Picture_Folder(QProcessEnvironment::systemEnvironment())});
    return {};
}

MapLibrary* MapLibrary::of(QWidget* widget) {
    // Works only for widgets whose top-level window is the MainWindow. Anything else, or null,
    // gives null.
    auto* window = widget ? qobject_cast<MainWindow*>(widget->window()) : nullptr;
    return window ? window->mapLibrary() : nullptr;
}

MapGallery::MapGallery(Main_Form& form, MapLibrary& library, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), library_(library) {
    setObjectName(QStringLiteral("MapGallery_Form"));
    setWindowTitle(QStringLiteral("Map Gallery"));
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("MapFilter_Text"));
    filter_->setPlaceholderText(QStringLiteral("Filter by name or code"));
    filter_->setClearButtonEnabled(true);
    filter_->setAccessibleName(QStringLiteral("Filter maps"));

    model_ = new QStandardItemModel(this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setFilterRole(FilterRole);
    connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);

    view_ = new QListView;
    view_->setObjectName(QStringLiteral("MapGallery_List"));
    view_->setAccessibleName(QStringLiteral("Maps"));
    view_->setViewMode(QListView::IconMode);
    view_->setResizeMode(QListView::Adjust);
    view_->setMovement(QListView::Static);
    view_->setUniformItemSizes(true);
    view_->setWordWrap(true);
    view_->setIconSize(IconSize);
    // Each cell is 24 pixels wider than the icon and leaves room for four text lines under it.
    view_->setGridSize(QSize(IconSize.width() + 24, IconSize.height() + 4 * fontMetrics().lineSpacing()));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setModel(proxy_);
    // The buttons follow the current item, so they are disabled while nothing is chosen.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    connect(view_, &QListView::activated, this, [this] { playChosen(); });

    summary_ = new QLabel;
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setWordWrap(true);
    play_ = new QPushButton(QStringLiteral("&Play This Map"));
    play_->setObjectName(QStringLiteral("PlayMap_Com"));
    rotation_ = new QPushButton(QStringLiteral("Add to &Rotation"));
    rotation_->setObjectName(QStringLiteral("AddToRotation_Com"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    connect(play_, &QPushButton::clicked, this, [this] { playChosen(); });
    connect(rotation_, &QPushButton::clicked, this, [this] { addChosenToRotation(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(play_);
    buttons->addWidget(rotation_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    connect(&library_, &MapLibrary::pictureReady, this, &MapGallery::showPicture);
    // The starting size holds four columns and two rows of cells, plus room for the filter and the
    // buttons.
    resize(4 * view_->gridSize().width() + 40, 2 * view_->gridSize().height() + 120);
    refresh();
}

void MapGallery::refresh() {
    // The choice is read before clear() drops it, then restored after the rebuild if its code is
    // still listed.
    const QString chosen = chosenCode();
    model_->clear();
    const Game_Maps& found = library_.maps();
    for (const Found_Map& map : found.maps) {
        auto* item = new QStandardItem;
        const QString name = One_Line(map.facts.longName);
        // An empty long name falls back to the code, so every item has a title line above its
        // facts line.
        item->setText((name.isEmpty() ? map.code : name) + QLatin1Char('\n') + Map_Facts_Line(map));
        item->setData(map.code, CodeRole);
        // The filter matches the raw long name, the facts line and the file's path, so typing part
        // of a path also finds the map.
        const QString about = map.facts.longName + QLatin1Char('\n') + Map_Facts_Line(map) +
                              QLatin1Char('\n') + gameFilePath(form_.Dir1.path(), map.place.where);
        item->setData(about, FilterRole);
        // Tool tips take markup: the author's text is escaped so that it shows as written.
        item->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>")
                             .arg(about.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        // On a first showing picture() is usually null, so the placeholder frame appears until
        // showPicture swaps in the real picture.
        item->setIcon(framed(library_.picture(map.code), IconSize));
        item->setEditable(false);
        model_->appendRow(item);
    }
    QString summary = found.maps.size() == 1 ? QStringLiteral("1 map in %1")
                                             : QStringLiteral("%1 maps in %2").arg(found.maps.size());
    summary = summary.arg(form_.Dir1.path());
    for (const QString& problem : found.problems)
        summary += QLatin1Char('\n') + gameFilePath(form_.Dir1.path(), problem);
    summary_->setText(summary);
    if (!chosen.isEmpty())
        choose(chosen);
    updateButtons();
}

void MapGallery::showPicture(const QString& code) {
    // Searches the source model rather than the proxy, so maps hidden by the filter also receive
    // their picture.
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStandardItem* item = model_->item(row);
        if (item->data(CodeRole).toString() == code) {
            item->setIcon(framed(library_.picture(code), IconSize));
            return;
        }
    }
}

QString MapGallery::chosenCode() const {
    return view_->currentIndex().data(CodeRole).toString();
}

void MapGallery::choose(const QString& code) {
    // Searches the proxy, so a code the filter hides is not chosen and the current item stays
    // empty.
    for (int row = 0; row < proxy_->rowCount(); ++row) {
        const QModelIndex index = proxy_->index(row, 0);
        if (index.data(CodeRole).toString() == code) {
            view_->setCurrentIndex(index);
            return;
        }
    }
}

void MapGallery::updateButtons() {
    const bool chosen = !chosenCode().isEmpty();
    play_->setEnabled(chosen);
    rotation_->setEnabled(chosen);
}

void MapGallery::playChosen() {
    // Gives nothing when no map is chosen, because the empty code matches none, or when the map is
    // no longer found. Then nothing happens.
    const Found_Map* map = library_.map(chosenCode());
    if (!map)
        return;
    // A copy: what the library found changes as the window follows the choice.
    const Found_Map chosen = *map;
    const Status played = Play_Found_Map(form_, chosen);
    if (!played.ok())
        QMessageBox::warning(this, windowTitle(), played.error());
}

void MapGallery::addChosenToRotation() {
    const Found_Map* map = library_.map(chosenCode());
    if (!map)
        return;
    const Found_Map chosen = *map;
    const Status added = Add_Found_Map_To_Rotation(form_, chosen);
    if (!added.ok())
        QMessageBox::warning(this, windowTitle(), added.error());
}

MapPreview::MapPreview(Main_Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("MapPreview"));
    picture_ = new QLabel;
    picture_->setAccessibleName(QStringLiteral("Picture of the map to play"));
    // The picture size is fixed, so a change of map does not move the facts below it.
    picture_->setFixedSize(OverheadSize / 1.5);
    facts_ = new QLabel;
    // A map's long name is the author's text: shown as written, never as markup.
    facts_->setTextFormat(Qt::PlainText);
    facts_->setWordWrap(true);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);
    layout->addWidget(facts_);
    // Changes are ignored while the preview is hidden. showEvent catches up when it appears.
    form.Map_List.observe([self = QPointer<MapPreview>(this)] {
        if (self && self->isVisible())
            self->showMapToPlay();
    });
}

QString MapPreview::factsText() const {
    return facts_->text();
}

void MapPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The library is looked up on the first showing, when the preview sits in its window, and the
    // connection is made once. If none is found, the lookup is tried again on the next showing.
    if (!library_) {
        library_ = MapLibrary::of(this);
        if (library_)
            connect(library_, &MapLibrary::pictureReady, this, [this](const QString& code) {
                // Only the picture of the map on show triggers a redraw.
                if (code == code_)
                    showMapToPlay();
            });
    }
    showMapToPlay();
}

void MapPreview::showMapToPlay() {
    // Lowered before the lookup, because map() compares codes exactly.
    code_ = Map_To_Play(form_).toLower();
    if (library_)
        library_->maps();
    const Found_Map* map = library_ && !code_.isEmpty() ? library_->map(code_) : nullptr;
    if (!map) {
        picture_->clear();
        facts_->setText(code_.isEmpty() ? QString()
                                        : QStringLiteral("%1 is not in the game folder").arg(code_));
        return;
    }
    // Framed to the label's fixed size. Until the picture arrives this shows the placeholder, and
    // pictureReady redraws it.
    picture_->setPixmap(framed(library_->picture(code_), picture_->size()));
    const QString name = One_Line(map->facts.longName);
    facts_->setText((name.isEmpty() ? QString() : name + QLatin1Char('\n')) + Map_Facts_Line(*map));
}

void Open_Map_Gallery(QWidget* from) {
    // Does nothing when `from` is null or does not sit in the main window.
    auto* window = from ? qobject_cast<MainWindow*>(from->window()) : nullptr;
    if (window)
        window->showMapGallery();
}
