#pragma once

#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class WindowStyle { Normal, Minimized };

// Starts a program without a shell and without waiting for it.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // `program` and `arguments` are host-side (for a Windows program: the runner and its arguments);
    // `workingDirectory` is a host folder.
    virtual Status start(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory, WindowStyle style) = 0;
};

// Test double: records what would have been started.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        WindowStyle style;
    };
    Status start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                 WindowStyle style) override {
        starts.append({program, arguments, workingDirectory, style});
        return failWith.isEmpty() ? Status::success() : Status::failure(failWith);
    }
    QList<Start> starts;
    QString failWith;
};
