#pragma once

#include "Main_Form.h"
#include "Server_Stopper.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class Server_Browser;

// "Play with Friends": how the match is played and the server's settings, how friends join, the running
// server's players; and "Find Games", the servers on the network and in the address book, to join one.
class FriendsWindow : public QDialog {
    Q_OBJECT
public:
    explicit FriendsWindow(Main_Form& form, QWidget* parent = nullptr);
    ~FriendsWindow() override;

    void showHost();
    void showFindGames();
    // Whether a server this window started is running.
    bool serverRunning() const;
    // Closing Skarnhold with a server running: asks whether to leave it running, and stops it if not.
    void askBeforeClosing();

    // LAN addresses shown in "Friends join with"; replaceable so that the window can be shown anywhere.
    QStringList lanAddresses;
    // Milliseconds between two status queries of the running server, and between two scans.
    int watchIntervalMs = 3000;
    int refreshIntervalMs = 30000;
    // How long Stop Server waits for the game to quit, and for its program to end.
    Stop_Timing stopTiming;

    Server_Browser* finder() const { return finder_; }
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* hostPage();
    QWidget* findPage();
    void takeSettings();
    void showSettings();
    void showSlots();
    void startServer();
    // The log of the server this window stopped or started, else of a hosted match Launch started.
    QString serverLogFile() const;
    void stopServer();
    void serverStopped();
    void serverStillRunning(const QString& why);
    void watchServer();
    void showWatched();
    void showServers();
    void showSelectedPlayers();
    void joinSelected();
    void addToBook();
    void removeFromBook();

    Main_Form& form_;
    QTabWidget* tabs_;
    QRadioButton* local_;
    QRadioButton* listen_;
    QRadioButton* dedicated_;
    QLineEdit* name_;
    QSpinBox* humans_;
    QSpinBox* port_;
    QLineEdit* password_;
    QCheckBox* announce_;
    QLabel* slots_;
    QLabel* joinWith_;
    QLabel* firewall_;
    QLabel* serverState_;
    QTableWidget* serverPlayers_;
    QPushButton* stop_;
    QTableWidget* servers_;
    QTableWidget* players_;
    QCheckBox* eraserOnly_;
    QLabel* findState_;
    QLineEdit* bookEntry_;
    Server_Browser* finder_;
    Server_Browser* watch_;
    Server_Stopper* stopper_;
    QTimer watchTimer_;
    QTimer refreshTimer_;
    QString serverLog_; // the log of the server this window started
    bool filling_ = false;
};
