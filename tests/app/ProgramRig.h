#pragma once

// The built program as scripts run it: on a drive C: in a temporary folder and a store beside it.

#include "FormFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

struct Run {
    int code = -1;
    QString out;
    QString err;
    qint64 ms = 0; // from the clock given to finish
};

struct ProgramRig {
    TempDrive drive;
    QString store = drive.dir.filePath(QStringLiteral("s.sqlite"));
    QString workingDir = drive.root;
    int timeoutMs = 30000;
    // Keeps the test's own event loop running while the program runs, for servers living in the test.
    bool eventLoop = false;
    // The caller's environment without a drive map or runner of its own; the program's logs stay beside
    // the drive.
    QProcessEnvironment env = [this] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("SKARNHOLD_DRIVES"));
        e.remove(QStringLiteral("SKARNHOLD_RUNNER"));
        e.insert(QStringLiteral("XDG_STATE_HOME"), drive.dir.filePath(QStringLiteral("state")));
        return e;
    }();

    QStringList arguments(const QStringList& more) const {
        return QStringList{QStringLiteral("--drives"), QStringLiteral("C:=") + drive.root,
                           QStringLiteral("--settings"), store} +
               more;
    }

    void start(QProcess& p, const QStringList& more) const {
        p.setProgram(QStringLiteral(SKARNHOLD_BINARY));
        p.setArguments(arguments(more));
        p.setWorkingDirectory(workingDir);
        p.setProcessEnvironment(env);
        p.start();
    }

    Run finish(QProcess& p, const QElapsedTimer& clock) const {
        const bool ended = eventLoop
                               ? QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)
                               : p.waitForFinished(timeoutMs);
        if (!ended)
            qFatal("skarnhold did not finish");
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError()), clock.elapsed()};
    }

    Run run(const QStringList& more) const {
        QElapsedTimer clock;
        clock.start();
        QProcess p;
        start(p, more);
        return finish(p, clock);
    }
};
