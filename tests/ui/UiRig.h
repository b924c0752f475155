#pragma once

#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "MainWindow.h"
#include "ProcessStarter.h"
#include "SettingsStore.h"
#include "TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The widget of a control, with its page brought to the front (which makes the page, as the user's visit
// would) so that it can be clicked.
template <class W = QWidget> W* pageWidget(MainWindow& window, const QString& name) {
    TabStrip* tabs = window.tabs();
    W* w = window.findChild<W*>(name);
    for (int i = 0; i < tabs->count() && !w; ++i)
        if (!tabs->isBuilt(i)) {
            tabs->setCurrentIndex(i);
            w = window.findChild<W*>(name);
        }
    if (!w)
        return nullptr;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->page(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
    QApplication::processEvents();
    return w;
}

// Brings every page to the front once, as a user looking at each tab would, then the first again.
inline void visitEveryPage(MainWindow& window) {
    for (int i = window.tabs()->count() - 1; i >= 0; --i) {
        window.tabs()->setCurrentIndex(i);
        QApplication::processEvents();
    }
}

// A wired form over drives C: and D: (two temporary folders) and E: (mapped to a folder that is missing),
// with the window built over it and shown. Nothing of start-up runs: tests set what they need.
struct UiRig {
    QTemporaryDir dir;
    FileSystem fs;
    SettingsStore store;
    RecordingDialogs dialogs;
    RecordingProcessStarter starter;
    std::unique_ptr<Main_Form> form;
    std::unique_ptr<MainWindow> window;

    UiRig()
        : fs(driveMap(dir.path())), store(dir.filePath(QStringLiteral("settings.sqlite"))),
          form(Create_Main_Form(Services{store, fs, dialogs, starter})) {}

    static FileSystem::DriveMap driveMap(const QString& root) {
        QDir().mkpath(root + QStringLiteral("/c"));
        QDir().mkpath(root + QStringLiteral("/d"));
        FileSystem::DriveMap map;
        map.insert(QLatin1Char('C'), root + QStringLiteral("/c"));
        map.insert(QLatin1Char('D'), root + QStringLiteral("/d"));
        map.insert(QLatin1Char('E'), root + QStringLiteral("/no-medium"));
        return map;
    }

    // Creates a file (and its folders) under drive C:, e.g. "Quake2/eraser/bots.cfg".
    void file(const QString& relative, const QByteArray& bytes = "x") const {
        const QString path = dir.path() + QStringLiteral("/c/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
    }
    void folder(const QString& relative) const {
        QDir().mkpath(dir.path() + QStringLiteral("/c/") + relative);
    }

    Main_Form& f() { return *form; }

    // Builds the window over the form as it stands, shows it and waits until it can take input.
    MainWindow& show() {
        window = std::make_unique<MainWindow>(*form);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return *window;
    }

    // The widget of a control, with its page brought to the front so that it can be clicked.
    template <class W = QWidget> W* widget(const QString& name) { return pageWidget<W>(*window, name); }
};
