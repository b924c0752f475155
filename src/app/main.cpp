#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "MainWindow.h"
#include "ProcessStarter.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Skarnhold 1.06\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skarnhold"));
    auto drives = FileSystem::driveMapFor(QString(), QProcessEnvironment::systemEnvironment());
    FileSystem fs(drives.value(), QDir::currentPath());
    SettingsStore store(SettingsStore::defaultPath());
    ConsoleDialogs dialogs;
    RecordingProcessStarter starter;
    auto form = Create_Main_Form(Services{store, fs, dialogs, starter});
    MainWindow window(*form);
    window.show();
    return QApplication::exec();
}
