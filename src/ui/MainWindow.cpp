/*
 * Builds the desktop window over Main_Form. Eight pages go into a TabStrip as factories, and each
 * is built on demand through Binding; the window also has a command-line row with Launch, menus
 * and a status line. Form callbacks and caption observers hold a QPointer to the window, so they
 * do nothing once it is gone. The About box, log viewer, gallery, map library and friends window
 * are made on first request and reused. Ctrl+PageUp/PageDown shortcuts and an application-wide key
 * filter for Ctrl+Tab step through the tabs, and the tab chain is rebuilt each time a page is
 * built.
 */
#include "MainWindow.h"

#include "AboutForm.h"
#include "Binders.h"
#include "ControlWidgets.h"
#include "FriendsWindow.h"
#include "GameLog.h"
#include "GameLogViewer.h"
#include "Launching.h"
#include "MapGallery.h"
#include "MatchCheckLine.h"
#include "MatchReportWindow.h"
#include "Pictures.h"
#include "PresetBar.h"
#include "TabPages.h"
#include "TabStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

MainWindow::MainWindow(Main_Form& form, const QString& preset, QWidget* parent)
    : QMainWindow(parent), form_(form), binding_(new Binding(form, this)) {
    setObjectName(QStringLiteral("Main_Form"));
    // Sizable, but without a maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon());
    setWindowTitle(form.Caption.caption());
    // The observer may outlive the window, so the guard skips the title update once the window is
    // destroyed.
    form.Caption.observe([self = QPointer<MainWindow>(this)] {
        if (self)
            self->setWindowTitle(self->form_.Caption.caption());
    });

    tabs_ = new TabStrip;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    // Each page is given as a factory, so it is made only when the strip needs it. All pages share
    // binding_, so their widgets are bound to the same form.
    tabs_->addPage([this] { return new QuakeConfigTab(*binding_); }, QStringLiteral("Quake Config"));
    tabs_->addPage([this] { return new GameConfigTab(*binding_); }, QStringLiteral("Game Config"));
    tabs_->addPage([this] { return new GameStyleTab(*binding_); }, QStringLiteral("Game Style"));
    tabs_->addPage([this] { return new DeathmatchFlagsTab(*binding_); }, QStringLiteral("Deathmatch Flags"));
    tabs_->addPage([this] { return new BotConfigTab(*binding_); }, QStringLiteral("Bot Config"));
    tabs_->addPage([this] { return new ChatEditorTab(*binding_); }, QStringLiteral("Chat Editor"));
    tabs_->addPage([this] { return new MapCycleTab(*binding_); }, QStringLiteral("Map Cycle"));
    tabs_->addPage([this] { return new AvailableMapsTab(*binding_); }, QStringLiteral("Available Maps"));
    tabs_->setCurrentIndex(0);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tabs_, 1);
    // The preset bar must exist before commandLineRow, which places it under the command line, and
    // before buildMenu, which fills the Presets menu from it.
    presets_ = new PresetBar(form, preset);
    layout->addWidget(commandLineRow());
    setCentralWidget(central);

    buildMenu();
    buildStatusLine();
    setReadingTabOrder();
    // A page made later joins the chain; the logic may also move the focus to a control whose page has
    // not been made yet.
    connect(tabs_, &TabStrip::pageBuilt, this, [this] { setReadingTabOrder(); });
    // When the logic asks for a widget whose page has not been made, building every page makes
    // that widget exist.
    binding_->widgetWanted = [this] { tabs_->buildAll(); };

    for (const auto& [keys, delta] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                      std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        // The step is copied into each lambda, so PageDown keeps +1 and PageUp keeps -1.
        connect(shortcut, &QShortcut::activated, tabs_, [this, delta = delta] { tabs_->step(delta); });
    }
    // Ctrl+Tab and Ctrl+Shift+Tab are read from the key presses themselves: a real Ctrl+Shift+Tab comes
    // as Tab or as Backtab depending on the keyboard layer, which no single shortcut matches.
    qApp->installEventFilter(this);

    form.About_MenuItem_Click = [self = QPointer<MainWindow>(this)] {
        if (self)
            self->showAbout();
    };
    form.Show_Game_Log = [self = QPointer<MainWindow>(this)](const QString& file) {
        if (self)
            self->showGameLog(file);
    };
    form.Open_With_Desktop = [](const QString& hostPath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
    };
    centreOnScreen();
}

// Clears the two form callbacks that would reach this window, then deletes the About box, log
// viewer and gallery. These are made without a parent, so the window would not delete them. A
// QPointer that is already null makes its delete do nothing.
MainWindow::~MainWindow() {
    form_.Show_Game_Log = nullptr;
    form_.Open_With_Desktop = nullptr;
    delete about_.data();
    delete logViewer_.data();
    delete gallery_.data();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The log viewer, gallery and About box are separate parentless windows, so Ctrl+Tab in them
    // keeps its usual meaning.
    if (widget != this && !isAncestorOf(widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Plain Tab, Shift+Tab and anything with Alt pass through untouched, so ordinary focus
    // movement still works.
    if (!tab || !(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
        return false;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    // For example, Ctrl+Shift+Tab that arrives as Key_Backtab with Ctrl held steps back by one.
    // Returning true consumes the press, so focus does not also move.
    tabs_->step(back ? -1 : 1);
    return true;
}

QWidget* MainWindow::commandLineRow() {
    QGroupBox* frame = binding_->frame(form_.CommLine_Frame);
    MemoEdit* commandLine = binding_->memo(form_.CommLine_Text, form_.CommLine_Frame.caption());
    // With one visible line and a horizontal bar always shown, a long command line scrolls
    // sideways instead of making the row taller.
    commandLine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commandLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    commandLine->setVisibleLines(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(commandLine);
    // What the check found, and the preset the setup comes from, share the line under the command line.
    auto* under = new QHBoxLayout;
    under->addWidget(new MatchCheckLine(form_, *tabs_));
    under->addStretch();
    under->addWidget(presets_);
    frameLayout->addLayout(under);

    // The framed command line and the Launch button go to launchRow, and the widget it returns
    // becomes the row under the tabs.
    return launchRow(frame, binding_->button(form_.Launch_Com));
}

void MainWindow::buildMenu() {
    QMenu* presets = menuBar()->addMenu(QStringLiteral("&Presets"));
    presets->setObjectName(QStringLiteral("Presets_Menu"));
    presets_->fillMenu(presets);
    QMenu* maps = menuBar()->addMenu(QStringLiteral("&Maps"));
    maps->setObjectName(QStringLiteral("Maps_Menu"));
    QAction* gallery = maps->addAction(QStringLiteral("Map &Gallery..."));
    gallery->setObjectName(QStringLiteral("MapGallery_MenuItem"));
    connect(gallery, &QAction::triggered, this, [this] { showMapGallery(); });
    QMenu* friends = menuBar()->addMenu(QStringLiteral("Play with &Friends"));
    friends->setObjectName(QStringLiteral("Friends_Menu"));
    QAction* host = friends->addAction(QStringLiteral("&Host a Game..."));
    host->setObjectName(QStringLiteral("HostGame_MenuItem"));
    // friendsWindow() makes the window the first time, so both Friends actions share one window.
    connect(host, &QAction::triggered, this, [this] { friendsWindow()->showHost(); });
    QAction* find = friends->addAction(QStringLiteral("&Find Games..."));
    find->setObjectName(QStringLiteral("FindGames_MenuItem"));
    connect(find, &QAction::triggered, this, [this] { friendsWindow()->showFindGames(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help_Menu"));
    QAction* showLog = help->addAction(QStringLiteral("Show Game Log"));
    showLog->setObjectName(QStringLiteral("ShowGameLog_MenuItem"));
    connect(showLog, &QAction::triggered, this, [this] { showGameLog(); });
    QAction* logFolder = help->addAction(QStringLiteral("Open Log Folder"));
    logFolder->setObjectName(QStringLiteral("OpenLogFolder_MenuItem"));
    connect(logFolder, &QAction::triggered, this, [this] { openGameLogFolder(this); });
    // Reports receive the Help menu and a function that gives the current preset name. That name
    // is empty while the panel shows changes, so a report names a preset only when the setup still
    // matches it.
    reports_ = new MatchReports(form_, this, help, [this] {
        const Preset_Panel& panel = presets_->panel();
        return panel.changed() ? QString() : panel.current();
    });
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About_MenuItem"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    // The shortcut belongs to the window, not only to the menu's pop-up.
    addAction(about);
    // F1 goes through the form's handler, which may be empty, so whatever the form holds decides
    // what About does.
    connect(about, &QAction::triggered, this, [this] {
        if (form_.About_MenuItem_Click)
            form_.About_MenuItem_Click();
    });
}

// A failed write of a file the game needs stays in view here until that file is written again.
void MainWindow::buildStatusLine() {
    auto* icon = new QLabel;
    icon->setAccessibleName(QStringLiteral("Warning"));
    QLabel* text = binding_->label(form_.WriteStatus_Label, QStringLiteral("No write failures"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(icon);
    statusBar()->addWidget(text, 1);
    // Whether the game runs, and how it ended; its clock moves once a second while it runs.
    QLabel* game = binding_->label(form_.GameStatus_Label, QStringLiteral("Quake 2 not started"));
    statusBar()->addPermanentWidget(game);
    // The timer starts unconditionally and lives with the window. Each second Game_Status_Refresh
    // receives the current time.
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this,
            [this] { Game_Status_Refresh(form_, QDateTime::currentDateTime()); });
    clock->start();
    // A failure is a non-empty caption. The warning pixmap is made once and kept, and the icon is
    // only shown or hidden afterwards.
    auto show = [icon, this] {
        const bool failed = !form_.WriteStatus_Label.caption().isEmpty();
        // Drawn the first time a failure shows.
        if (failed && icon->pixmap().isNull()) {
            const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
            icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
        }
        icon->setVisible(failed);
    };
    // Called once here so the icon matches the caption before the first change arrives.
    show();
    // The guard watches the text label. Both labels sit on the status bar, so they go away
    // together.
    form_.WriteStatus_Label.observe([guard = QPointer<QLabel>(text), show] {
        if (guard)
            show();
    });

    // Names the game would misread, left out of launcher.cfg by the last composition.
    QLabel* notice = binding_->label(form_.LaunchNotice_Label);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(notice, 1);
    // The notice is hidden when empty, but its accessible name still describes the state.
    auto showNotice = [notice, this] {
        const QString caption = form_.LaunchNotice_Label.caption();
        notice->setVisible(!caption.isEmpty());
        notice->setAccessibleName(caption.isEmpty() ? QStringLiteral("Nothing left out of launcher.cfg")
                                                    : caption);
    };
    showNotice();
    form_.LaunchNotice_Label.observe([guard = QPointer<QLabel>(notice), showNotice] {
        if (guard)
            showNotice();
    });
}

// Tab visits the tab rows, then every control of the page in view in reading order, then the preset row, the
// command line and the Launch button.
void MainWindow::setReadingTabOrder() {
    QList<QWidget*> chain;
    // rowBar returns null past the last row, which ends the loop. A strip with one row contributes
    // one bar.
    for (int row = 0; tabs_->rowBar(row); ++row)
        chain.append(tabs_->rowBar(row));
    auto takesTab = [](QWidget* widget) { return bool(widget->focusPolicy() & Qt::TabFocus); };
    // Pages are made in the order the user visits them: the chain follows the order of the pages.
    for (int page = 0; page < tabs_->count(); ++page)
        for (QWidget* widget : binding_->madeInOrder())
            if (takesTab(widget) && tabs_->page(page)->isAncestorOf(widget))
                chain.append(widget);
    // Only direct children of the preset bar are taken, not widgets nested deeper.
    for (QWidget* widget : presets_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (takesTab(widget))
            chain.append(widget);
    // Bound widgets outside the tab strip, such as the command line and Launch, close the chain.
    for (QWidget* widget : binding_->madeInOrder())
        if (takesTab(widget) && !tabs_->isAncestorOf(widget))
            chain.append(widget);
    // Each widget is linked to the one before it. A chain of zero or one widgets leaves the order
    // untouched.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::centreOnScreen() {
    placeMainWindow(this);
}

void MainWindow::showGameLog(const QString& file) {
    const QString folder = gameLogFolder(QProcessEnvironment::systemEnvironment());
    // An empty argument means the newest log in the folder. A given file is shown as is, without
    // checking that it lies in the folder.
    const QString log = file.isEmpty() ? newestGameLog(folder) : file;
    if (log.isEmpty()) {
        QMessageBox::information(
            this, QStringLiteral("Show Game Log"),
            QStringLiteral("There is no game log yet: each launch writes one in %1.").arg(folder));
        return;
    }
    // Made once without a parent and reused, so its wrap setting and size survive between
    // showings. The destructor deletes it.
    if (!logViewer_)
        logViewer_ = new GameLogViewer;
    logViewer_->showLog(log);
}

GameLogViewer* MainWindow::gameLogViewer() const {
    return logViewer_;
}

AboutForm* MainWindow::aboutBox() const {
    return about_;
}

MapLibrary* MainWindow::mapLibrary() {
    // Parented to the window, so the library lasts as long as the window and all callers share it.
    if (!maps_)
        maps_ = new MapLibrary(form_, this);
    return maps_;
}

MapGallery* MainWindow::mapGallery() const {
    return gallery_;
}

void MainWindow::showMapGallery() {
    // The first showing builds the gallery, whose constructor fills it. Later showings find the
    // maps again.
    if (!gallery_)
        gallery_ = new MapGallery(form_, *mapLibrary());
    else
        gallery_->refresh();
    gallery_->show();
    gallery_->raise();
    gallery_->activateWindow();
}

void MainWindow::showAbout() {
    if (!about_)
        about_ = new AboutForm;
    about_->show();
    about_->raise();
    about_->activateWindow();
}

FriendsWindow* MainWindow::friendsWindow() {
    if (!friends_)
        friends_ = new FriendsWindow(form_, this);
    return friends_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A server the player hosted may outlive Skarnhold, but only when asked to.
    if (friends_ || (form_.Games_Running > 0 && form_.Server.mode != Play_Mode::Local))
        friendsWindow()->askBeforeClosing();
    if (onClose)
        onClose();
    // The close is always accepted: askBeforeClosing and onClose run, but they cannot keep the
    // window open.
    event->accept();
}
