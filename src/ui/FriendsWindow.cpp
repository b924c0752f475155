#include "FriendsWindow.h"

#include "Command_Line.h"
#include "Dialogs.h"
#include "Hosting.h"
#include "ProcessStarter.h"
#include "Server_Address.h"
#include "Server_Browser.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only table: a whole row is selected at a time and only one row can be selected,
// there are no row numbers, and the last column takes the spare width.
QTableWidget* table(const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Setting the row count first drops the rows left from an earlier, longer list. The columns are
// player, frags and ping.
void fillPlayers(QTableWidget* t, const QList<Server_Player>& players) {
    t->setRowCount(int(players.size()));
    for (int row = 0; row < players.size(); ++row) {
        t->setItem(row, 0, new QTableWidgetItem(players[row].name));
        t->setItem(row, 1, new QTableWidgetItem(QString::number(players[row].frags)));
        t->setItem(row, 2, new QTableWidgetItem(QString::number(players[row].ping)));
    }
}

} // namespace

// The pages must be built before showSettings runs, because it writes into the widgets they
// create.
FriendsWindow::FriendsWindow(Main_Form& form, QWidget* parent)
    : QDialog(parent), form_(form), finder_(new Server_Browser(this)), watch_(new Server_Browser(this)),
      stopper_(new Server_Stopper(this)) {
    setObjectName(QStringLiteral("Friends_Window"));
    setWindowTitle(QStringLiteral("Play with Friends"));
    // The LAN addresses are read once here; the join lines in showSlots use this snapshot for as
    // long as the dialog exists.
    lanAddresses = Lan_Addresses();
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("Friends_Tabs"));
    tabs_->addTab(hostPage(), QStringLiteral("Host"));
    tabs_->addTab(findPage(), QStringLiteral("Find Games"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* close = button(QStringLiteral("FriendsClose_Com"), QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);

    connect(finder_, &Server_Browser::changed, this, &FriendsWindow::showServers);
    connect(watch_, &Server_Browser::changed, this, &FriendsWindow::showWatched);
    connect(stopper_, &Server_Stopper::stopped, this, &FriendsWindow::serverStopped);
    connect(stopper_, &Server_Stopper::stillRunning, this, &FriendsWindow::serverStillRunning);
    connect(&watchTimer_, &QTimer::timeout, this, &FriendsWindow::watchServer);
    connect(&refreshTimer_, &QTimer::timeout, this, &FriendsWindow::refresh);
    showSettings();
    resize(720, 600);
}

FriendsWindow::~FriendsWindow() = default;

QWidget* FriendsWindow::hostPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* how = new QGroupBox(QStringLiteral("How the match is played"));
    auto* howLayout = new QHBoxLayout(how);
    local_ = new QRadioButton(QStringLiteral("On this computer"));
    local_->setObjectName(QStringLiteral("PlayLocal_Option"));
    listen_ = new QRadioButton(QStringLiteral("Host for friends: I play too"));
    listen_->setObjectName(QStringLiteral("PlayListen_Option"));
    dedicated_ = new QRadioButton(QStringLiteral("Dedicated server"));
    dedicated_->setObjectName(QStringLiteral("PlayDedicated_Option"));
    // The three options share one group box, so they exclude each other. Only the option being
    // switched on calls takeSettings, which means a switch is taken once and not also for the
    // option turned off.
    for (QRadioButton* option : {local_, listen_, dedicated_}) {
        howLayout->addWidget(option);
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                takeSettings();
        });
    }
    layout->addWidget(how);

    auto* settings = new QGroupBox(QStringLiteral("Server settings"));
    auto* form = new QFormLayout(settings);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("ServerName_Text"));
    humans_ = new QSpinBox;
    humans_->setObjectName(QStringLiteral("ServerHumans_Spin"));
    humans_->setRange(1, 64);
    port_ = new QSpinBox;
    port_->setObjectName(QStringLiteral("ServerPort_Spin"));
    port_->setRange(1, 65535);
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("ServerPassword_Text"));
    password_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    announce_ = new QCheckBox(QStringLiteral("Announce on the Internet"));
    announce_->setObjectName(QStringLiteral("ServerPublic_Check"));
    slots_ = new QLabel;
    slots_->setObjectName(QStringLiteral("ServerSlots_Label"));
    slots_->setWordWrap(true);
    form->addRow(QStringLiteral("Server name:"), name_);
    form->addRow(QStringLiteral("Human players expected:"), humans_);
    form->addRow(QStringLiteral("Port (UDP):"), port_);
    form->addRow(QStringLiteral("Password:"), password_);
    form->addRow(QString(), announce_);
    form->addRow(QStringLiteral("Places:"), slots_);
    // Text boxes are taken when editing finishes, not on each keystroke. Spin boxes and the check
    // box are taken on every change.
    connect(name_, &QLineEdit::editingFinished, this, &FriendsWindow::takeSettings);
    connect(password_, &QLineEdit::editingFinished, this, &FriendsWindow::takeSettings);
    connect(humans_, &QSpinBox::valueChanged, this, &FriendsWindow::takeSettings);
    connect(port_, &QSpinBox::valueChanged, this, &FriendsWindow::takeSettings);
    connect(announce_, &QCheckBox::toggled, this, &FriendsWindow::takeSettings);
    layout->addWidget(settings);

    auto* join = new QHBoxLayout;
    joinWith_ = new QLabel;
    joinWith_->setObjectName(QStringLiteral("JoinWith_Label"));
    joinWith_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copy = button(QStringLiteral("CopyJoin_Com"), QStringLiteral("Copy"));
    connect(copy, &QPushButton::clicked, this, [this] {
        const QString text = joinWith_->text();
        // The copy starts at the first "connect " in the label, so the "Friends join with: "
        // prefix is left out.
        QApplication::clipboard()->setText(text.mid(text.indexOf(QLatin1String("connect "))));
    });
    join->addWidget(joinWith_, 1);
    join->addWidget(copy);
    layout->addLayout(join);
    firewall_ = new QLabel;
    firewall_->setObjectName(QStringLiteral("Firewall_Label"));
    firewall_->setWordWrap(true);
    layout->addWidget(firewall_);

    auto* running = new QGroupBox(QStringLiteral("Running server"));
    auto* runningLayout = new QVBoxLayout(running);
    serverState_ = new QLabel(QStringLiteral("No server is running."));
    serverState_->setObjectName(QStringLiteral("ServerState_Label"));
    serverPlayers_ = table(QStringLiteral("ServerPlayers_Table"),
                           {QStringLiteral("Player"), QStringLiteral("Frags"), QStringLiteral("Ping")});
    auto* botsNote = new QLabel(QStringLiteral("The game lists only human players here, not the bots."));
    botsNote->setObjectName(QStringLiteral("BotsNote_Label"));
    auto* buttons = new QHBoxLayout;
    auto* start = button(QStringLiteral("StartServer_Com"), QStringLiteral("Start Server"));
    stop_ = button(QStringLiteral("StopServer_Com"), QStringLiteral("Stop Server"));
    // Stop stays disabled until startServer, showEvent or serverStillRunning finds a server to
    // stop.
    stop_->setEnabled(false);
    connect(start, &QPushButton::clicked, this, &FriendsWindow::startServer);
    connect(stop_, &QPushButton::clicked, this, &FriendsWindow::stopServer);
    buttons->addWidget(start);
    buttons->addWidget(stop_);
    buttons->addStretch();
    runningLayout->addWidget(serverState_);
    runningLayout->addWidget(serverPlayers_);
    runningLayout->addWidget(botsNote);
    runningLayout->addLayout(buttons);
    layout->addWidget(running, 1);
    return page;
}

QWidget* FriendsWindow::findPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    eraserOnly_ = new QCheckBox(QStringLiteral("Eraser servers only"));
    eraserOnly_->setObjectName(QStringLiteral("EraserOnly_Check"));
    // Toggling the filter only redraws the current results; it does not start a new scan.
    connect(eraserOnly_, &QCheckBox::toggled, this, &FriendsWindow::showServers);
    auto* refresh = button(QStringLiteral("Refresh_Com"), QStringLiteral("Refresh"));
    connect(refresh, &QPushButton::clicked, this, &FriendsWindow::refresh);
    top->addWidget(eraserOnly_);
    top->addStretch();
    top->addWidget(refresh);
    layout->addLayout(top);
    servers_ = table(QStringLiteral("Servers_Table"),
                     {QStringLiteral("Server"), QStringLiteral("Map"), QStringLiteral("Game"),
                      QStringLiteral("Players"), QStringLiteral("Ping"), QStringLiteral("Address")});
    servers_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    servers_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(servers_, &QTableWidget::itemSelectionChanged, this, &FriendsWindow::showSelectedPlayers);
    // Double-clicking a row joins the row that is current.
    connect(servers_, &QTableWidget::cellDoubleClicked, this, &FriendsWindow::joinSelected);
    layout->addWidget(servers_, 2);
    findState_ = new QLabel;
    findState_->setObjectName(QStringLiteral("FindState_Label"));
    layout->addWidget(findState_);
    players_ = table(QStringLiteral("FoundPlayers_Table"),
                     {QStringLiteral("Player"), QStringLiteral("Frags"), QStringLiteral("Ping")});
    layout->addWidget(players_, 1);
    auto* book = new QHBoxLayout;
    bookEntry_ = new QLineEdit;
    bookEntry_->setObjectName(QStringLiteral("BookAddress_Text"));
    bookEntry_->setPlaceholderText(QStringLiteral("Address of a server, e.g. 203.0.113.5:27910"));
    auto* add = button(QStringLiteral("BookAdd_Com"), QStringLiteral("Add to Address Book"));
    auto* remove = button(QStringLiteral("BookRemove_Com"), QStringLiteral("Remove"));
    auto* join = button(QStringLiteral("Join_Com"), QStringLiteral("Join"));
    connect(add, &QPushButton::clicked, this, &FriendsWindow::addToBook);
    connect(remove, &QPushButton::clicked, this, &FriendsWindow::removeFromBook);
    connect(join, &QPushButton::clicked, this, &FriendsWindow::joinSelected);
    book->addWidget(bookEntry_, 1);
    book->addWidget(add);
    book->addWidget(remove);
    book->addWidget(join);
    layout->addLayout(book);
    return page;
}

void FriendsWindow::showSettings() {
    // While filling_ is set, the change signals fired by setChecked and setValue are ignored by
    // takeSettings. Without this, the first widget filled would write the other widgets' old
    // values back into form_.Server. Slots are shown once, after everything has been filled.
    filling_ = true;
    const Server_Setup& s = form_.Server;
    (s.mode == Play_Mode::Listen      ? listen_
     : s.mode == Play_Mode::Dedicated ? dedicated_
                                      : local_)
        ->setChecked(true);
    name_->setText(s.name);
    humans_->setValue(s.humans);
    port_->setValue(s.port);
    password_->setText(s.password);
    announce_->setChecked(s.announce);
    filling_ = false;
    showSlots();
}

void FriendsWindow::takeSettings() {
    if (filling_)
        return;
    Server_Setup& s = form_.Server;
    // The old password is kept so it is saved only when it actually changes and the store can be
    // written.
    const QString oldPassword = s.password;
    s.mode = listen_->isChecked()      ? Play_Mode::Listen
             : dedicated_->isChecked() ? Play_Mode::Dedicated
                                       : Play_Mode::Local;
    s.name = name_->text();
    s.humans = humans_->value();
    s.port = port_->value();
    s.password = password_->text();
    s.announce = announce_->isChecked();
    // The password is kept in the per-user store only, as soon as it is typed.
    if (s.password != oldPassword && !form_.store.readOnly())
        form_.store.Save_Setting(Server_Section, Server_Password_Key, s.password);
    // The command line is rebuilt from the new settings before the places and join text are
    // redrawn.
    Compose_Command_Line(form_);
    showSlots();
}

void FriendsWindow::showSlots() {
    // The server fields can be edited only when hosting, in Listen or Dedicated mode.
    const bool hosting = form_.Server.mode != Play_Mode::Local;
    for (QWidget* w : std::initializer_list<QWidget*>{name_, humans_, port_, password_, announce_})
        w->setEnabled(hosting);
    slots_->setText(Server_Slots_Text(form_));
    QStringList lines;
    for (const QString& address :
         lanAddresses.isEmpty() ? QStringList{QStringLiteral("127.0.0.1")} : lanAddresses)
        lines << QStringLiteral("Friends join with: ") + Connect_Line(address, form_.Server.port);
    joinWith_->setText(hosting ? lines.first()
                               : QStringLiteral("Choose how to host the match to let friends join."));
    joinWith_->setToolTip(lines.join(QLatin1Char('\n')));
    // The firewall note is shown for Listen mode only.
    firewall_->setText(form_.Server.mode == Play_Mode::Listen
                           ? QStringLiteral("This computer's firewall must let UDP on port %1 through.")
                                 .arg(form_.Server.port)
                           : QString());
}

void FriendsWindow::startServer() {
    // Checking Listen fires toggled and then takeSettings, so form_.Server.mode is Listen before
    // Launch reads it.
    if (form_.Server.mode == Play_Mode::Local)
        listen_->setChecked(true);
    // A launch counts as started only when the count of running games has risen, for example from
    // 0 to 1. Then the current log file is kept to identify this server.
    const int before = form_.Games_Running;
    form_.Launch_Com.click();
    if (form_.Games_Running > before) {
        serverLog_ = form_.Game.logFile;
        stop_->setEnabled(true);
        serverState_->setText(QStringLiteral("Starting the server..."));
        watchTimer_.start(watchIntervalMs);
    }
}

// There are two cases. Either a game is running whose log file is the one recorded by startServer,
// or any game is running while the settings say the match is hosted.
bool FriendsWindow::serverRunning() const {
    // Started here, or by Launch while the match was hosted.
    return form_.Games_Running > 0 && ((!serverLog_.isEmpty() && form_.Game.logFile == serverLog_) ||
                                       form_.Server.mode != Play_Mode::Local);
}

// If the server was not started here but a hosted game is running, the current game's log file
// stands for it.
QString FriendsWindow::serverLogFile() const {
    return serverLog_.isEmpty() && serverRunning() ? form_.Game.logFile : serverLog_;
}

void FriendsWindow::stopServer() {
    // serverLog_ is fixed before stopping, so serverRunning keeps referring to this game until
    // serverStopped clears it.
    serverLog_ = serverLogFile();
    watchTimer_.stop();
    stop_->setEnabled(false);
    serverPlayers_->setRowCount(0);
    serverState_->setText(QStringLiteral("Stopping the server..."));
    // The log is captured by value, so the fallback that ends the program by its log file still
    // works after serverLog_ is cleared. The predicate lets stopper_ check whether the server is
    // still running.
    const QString log = serverLog_;
    stopper_->stop(
        quint16(form_.Server.port), form_.Server_Stop_Key, [this] { return serverRunning(); },
        [this, log] {
            if (!log.isEmpty())
                form_.starter.stop(log);
        },
        stopTiming);
}

// Clearing the log means serverRunning no longer matches this game by its log file.
void FriendsWindow::serverStopped() {
    serverLog_.clear();
    serverState_->setText(QStringLiteral("The server was stopped."));
}

void FriendsWindow::serverStillRunning(const QString& why) {
    serverState_->setText(why);
    stop_->setEnabled(true);
    // A game that outlived its program is no longer watched: the message stays until Stop is tried again.
    if (serverRunning())
        watchTimer_.start(watchIntervalMs);
}

void FriendsWindow::askBeforeClosing() {
    if (!serverRunning())
        return;
    // A yes answer leaves the server running and returns.
    if (form_.dialogs.question(
            QStringLiteral("The server Skarnhold started is still running. Leave it running "
                           "after Skarnhold closes?"),
            QStringLiteral("Play with Friends"), MessageIcon::Question))
        return;
    // Skarnhold is closing and cannot wait to see the server go: the game is asked to quit and its program
    // is ended.
    const QString log = serverLogFile();
    // The game is asked to quit, and without waiting its program is also ended by its log file
    // when one is known.
    Server_Stopper::askToQuit(quint16(form_.Server.port), form_.Server_Stop_Key);
    if (!log.isEmpty())
        form_.starter.stop(log);
}

// Once the server is found stopped, the watch ends and the host page goes back to its idle state.
void FriendsWindow::watchServer() {
    if (!serverRunning()) {
        watchTimer_.stop();
        stop_->setEnabled(false);
        serverState_->setText(QStringLiteral("No server is running."));
        return;
    }
    // A new query is sent only after the last one has finished, so slow answers do not pile up.
    if (!watch_->scanning())
        watch_->scan({{QStringLiteral("127.0.0.1"), quint16(form_.Server.port)}});
}

void FriendsWindow::showWatched() {
    // A reply to a query sent before Stop Server says nothing of the stopping.
    if (watch_->servers().isEmpty() || stopper_->stopping())
        return;
    const Server_Entry& server = watch_->servers().first();
    // An unanswered entry is reported as not answering only after the scan ends; while the scan
    // runs, the previous text stays.
    if (!server.answered) {
        if (!watch_->scanning())
            serverState_->setText(
                QStringLiteral("The server on port %1 is not answering.").arg(server.address.port));
        return;
    }
    serverState_->setText(QStringLiteral("%1 on %2: %3 of %4 places taken by humans, port %5")
                              .arg(server.name, server.map)
                              .arg(server.players)
                              .arg(server.maxPlayers)
                              .arg(server.address.port));
    fillPlayers(serverPlayers_, server.status.players);
}

void FriendsWindow::refresh() {
    // If the scan targets cannot be worked out from the environment, the reason is shown and no
    // scan starts.
    const auto targets = Scan_Targets(QProcessEnvironment::systemEnvironment());
    if (!targets) {
        findState_->setText(targets.error());
        return;
    }
    // Address book entries are queried together with the scan targets. A scan that cannot start
    // shows its error.
    const Status started = finder_->scan(targets.value() + Read_Address_Book(form_.store));
    if (!started.ok())
        findState_->setText(started.error());
}

void FriendsWindow::showServers() {
    // The selected row's address, from column 5, is remembered so the same server stays selected
    // after the rows are rebuilt.
    const QString selected = servers_->currentRow() >= 0 && servers_->item(servers_->currentRow(), 5)
                                 ? servers_->item(servers_->currentRow(), 5)->text()
                                 : QString();
    QList<const Server_Entry*> shown;
    // Unanswered servers are counted across all results, including those hidden by the filter, to
    // match the total shown in the summary.
    int silent = 0;
    for (const Server_Entry& server : finder_->servers()) {
        silent += server.answered ? 0 : 1;
        if (!eraserOnly_->isChecked() || server.eraser)
            shown.append(&server);
    }
    servers_->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const Server_Entry& s = *shown[row];
        const QString state = s.stateText(finder_->scanning());
        // An unanswered server shows its state text in place of a missing name and in place of its
        // ping. Eraser servers show "Eraser" as the game and are drawn in bold.
        const QStringList cells{s.name.isEmpty() ? state : s.name,
                                s.map,
                                s.eraser ? QStringLiteral("Eraser") : s.game,
                                s.players < 0 ? QString()
                                              : QStringLiteral("%1/%2").arg(s.players).arg(s.maxPlayers),
                                s.answered ? QString::number(s.ping) : state,
                                s.address.text()};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (s.eraser) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            servers_->setItem(row, column, item);
        }
        if (s.address.text() == selected)
            servers_->selectRow(row);
    }
    // The summary counts every server found, not only the rows shown.
    findState_->setText(
        finder_->scanning()
            ? QStringLiteral("Looking for games...")
            : QStringLiteral("%1 servers, %2 not answering; %3 datagrams that were no answer ignored")
                  .arg(finder_->servers().size())
                  .arg(silent)
                  .arg(finder_->ignored()));
    // The player list is rebuilt from the new results for the selected row.
    showSelectedPlayers();
}

void FriendsWindow::showSelectedPlayers() {
    const int row = servers_->currentRow();
    // The server is found by its address text. If there is no selection or no match, the player
    // list is emptied.
    const QString address = row >= 0 && servers_->item(row, 5) ? servers_->item(row, 5)->text() : QString();
    for (const Server_Entry& server : finder_->servers())
        if (server.address.text() == address) {
            fillPlayers(players_, server.status.players);
            return;
        }
    players_->setRowCount(0);
}

void FriendsWindow::joinSelected() {
    const int row = servers_->currentRow();
    // Without a selected row that has an address, a message is shown and nothing is joined.
    if (row < 0 || !servers_->item(row, 5)) {
        form_.dialogs.message(QStringLiteral("Choose a server to join first."), QStringLiteral("Join"),
                              MessageIcon::Information);
        return;
    }
    Join_Server(form_, servers_->item(row, 5)->text());
}

void FriendsWindow::addToBook() {
    const auto address = Parse_Server_Address(bookEntry_->text());
    if (!address) {
        form_.dialogs.message(address.error(), QStringLiteral("Address Book"), MessageIcon::Warning);
        return;
    }
    // A parse error or a failed save is shown as a warning, and the typed address stays in the
    // box.
    const Status saved = Add_To_Address_Book(form_.store, address.value());
    if (!saved.ok()) {
        form_.dialogs.message(saved.error(), QStringLiteral("Address Book"), MessageIcon::Warning);
        return;
    }
    bookEntry_->clear();
    // The entry is cleared and a rescan starts, so the new address is queried at once.
    refresh();
}

void FriendsWindow::removeFromBook() {
    const int row = servers_->currentRow();
    // With no selection, or an address that does not parse, nothing happens and no message is
    // shown.
    if (row < 0 || !servers_->item(row, 5))
        return;
    const auto address = Parse_Server_Address(servers_->item(row, 5)->text());
    // A rescan follows only when an entry was actually removed.
    if (address && Remove_From_Address_Book(form_.store, address.value()))
        refresh();
}

void FriendsWindow::showHost() {
    // Tab 0 is Host and tab 1 is Find Games, in the order they were added.
    tabs_->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

void FriendsWindow::showFindGames() {
    tabs_->setCurrentIndex(1);
    show();
    raise();
    activateWindow();
}

void FriendsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The settings are shown again because form_.Server may have changed while the dialog was
    // hidden.
    showSettings();
    // A hosted match started by Launch is watched and can be stopped here too.
    if (serverRunning() && !watchTimer_.isActive() && !stopper_->stopping()) {
        // Watching starts only if no watch or stop is already under way. The first query is sent
        // at once, without waiting for a timer tick.
        stop_->setEnabled(true);
        watchTimer_.start(watchIntervalMs);
        watchServer();
    }
    refresh();
    // One scan runs at once, then one per interval while the dialog is shown.
    refreshTimer_.start(refreshIntervalMs);
}

void FriendsWindow::hideEvent(QHideEvent* event) {
    // Only the periodic rescans stop. Watching the own server goes on while the dialog is hidden.
    refreshTimer_.stop();
    QDialog::hideEvent(event);
}
