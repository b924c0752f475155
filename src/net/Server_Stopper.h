#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

// How long stopping a server waits for each step, in milliseconds.
struct Stop_Timing {
    int pollMs = 500;             // between two status queries
    int endProgramAfterMs = 3000; // the program is ended when the game has not quit by then
    int giveUpAfterMs = 10000;    // then the server is told to be still running
};

// Ends a server this run started on this computer. The game is asked to quit through its remote console
// (the key is the rcon_password launcher.cfg gave it), since ending the program Skarnhold started is not
// enough where a runner such as Wine's "start /wait" or cmd stands between it and the game; the program is
// ended too if the game has not quit in time. Stopped is told only once the program has ended and the port
// no longer answers "status" on 127.0.0.1.
class Server_Stopper : public QObject {
    Q_OBJECT
public:
    explicit Server_Stopper(QObject* parent = nullptr);

    // `running` says whether the program that runs the server still runs; `endProgram` ends it.
    void stop(quint16 port, const QString& key, std::function<bool()> running,
              std::function<void()> endProgram, Stop_Timing timing = {});
    bool stopping() const { return timer_.isActive(); }

    // Asks the game on `port` to quit and returns at once: for when Skarnhold closes.
    static void askToQuit(quint16 port, const QString& key);

Q_SIGNALS:
    void stopped();
    // The server still answers, or its program has not ended: `why` says which, for the player.
    void stillRunning(const QString& why);

private:
    void poll();
    void readPending();
    void finish();

    QUdpSocket socket_;
    QTimer timer_;
    QElapsedTimer clock_;
    Stop_Timing timing_;
    quint16 port_ = 0;
    std::function<bool()> running_;
    std::function<void()> endProgram_;
    bool answered_ = false;
    bool programEnded_ = false;
};
