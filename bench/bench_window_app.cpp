// The window as `skarnhold` opens it (store, host seam, start-up, then the window), ending as soon as the
// window is shown with the command line composed. Prints "shown <steady-clock ms> <peak KB>".
//   bench_window_app <drive map> <settings file> <working folder> [<command line file>]
// With a fourth argument it also writes the command line it showed there, for the fair floor to show.
#include "Create_Main_Form.h"
#include "FileSystem.h"
#include "MainWindow.h"
#include "ProcessStarter.h"
#include "QtDialogs.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "WindowShown.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5)
        return 2;
    const auto drives = FileSystem::parseDriveMap(QString::fromLocal8Bit(argv[1]));
    if (!drives)
        return 2;
    FileSystem fs(drives.value(), QString::fromLocal8Bit(argv[3]));
    SettingsStore store(QString::fromLocal8Bit(argv[2]));
    QtDialogs dialogs;
    RecordingProcessStarter starter;
    auto form = Create_Main_Form(Services{store, fs, dialogs, starter});
    Form_Load(*form);
    MainWindow window(*form);
    dialogs.setParentWindow(&window);
    window.show();
    auto* commandLine = window.findChild<QPlainTextEdit*>(QStringLiteral("CommLine_Text"));
    if (!waitUntilShown(&window) || !commandLine || commandLine->toPlainText().isEmpty()) {
        std::fprintf(stderr, "bench_window_app: the window did not show a command line\n");
        return 1;
    }
    printShown();
    if (argc == 5) {
        QFile file(QString::fromLocal8Bit(argv[4]));
        if (!file.open(QIODevice::WriteOnly) || file.write(commandLine->toPlainText().toUtf8()) < 0)
            return 1;
    }
    return 0;
}
