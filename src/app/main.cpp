#include "Cli.h"
#include "Create_Main_Form.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "Signals.h"
#include "Startup.h"
#include "WineProcessStarter.h"
#include "Wire_Check.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

int runWindow(int& argc, char** argv, const CliOptions& options, QTextStream& err) {
    // Qt would abort with advice to reinstall; say what is missing instead.
    if (const QString why = windowUnavailable(QProcessEnvironment::systemEnvironment()); !why.isEmpty()) {
        err << "skarnhold: " << why << Qt::endl;
        return ExitUsage;
    }
    QApplication app(argc, argv);
    auto host = openHost(options);
    if (!host) {
        err << "skarnhold: " << host.error() << Qt::endl;
        return ExitUsage;
    }
    QtDialogs dialogs;
    // A signal (a logout) closes the box on show and lets start-up finish without asking; the window then
    // closes as soon as it is shown, and shut-down runs as the close button runs it.
    QPointer<MainWindow> shown;
    bool closeAsked = false;
    const SignalForwarder forwarder([&shown, &closeAsked, &dialogs](int) {
        closeAsked = true;
        dialogs.closeAll();
        if (shown && shown->isVisible()) // from the event loop, after a box closed above has returned
            QTimer::singleShot(0, shown, [&shown] {
                if (shown)
                    shown->close();
            });
    });
    if (!Accept_Store(host.value()->store, dialogs))
        return ExitFailure;
    if (!options.preset.isEmpty()) {
        const Status started = startOnPreset(host.value()->store, options.preset);
        if (!started.ok()) {
            err << "skarnhold: " << started.error() << Qt::endl;
            return ExitFailure;
        }
    }
    WineProcessStarter starter;
    auto form = Create_Main_Form(Services{host.value()->store, host.value()->fs, dialogs, starter});
    Wire_Match_Check(*form);
    form->Engine_Override = options.engine;
    // Start-up runs before the window exists and the window opens on the restored options; its messages,
    // and the offer of a game folder found in the usual places, wait for the window and come in one box.
    dialogs.hold();
    Form_Load(*form);
    // Made after the form, so that it goes first.
    const auto window = std::make_unique<MainWindow>(*form, options.preset);
    shown = window.get();
    dialogs.setParentWindow(window.get());
    bool unloaded = false;
    auto unload = [&] {
        if (!std::exchange(unloaded, true))
            Form_Unload(*form);
    };
    window->onClose = unload;
    window->show();
    if (closeAsked) // from within the event loop, as a click on the close button comes
        QTimer::singleShot(0, window.get(), [&shown] { shown->close(); });
    else
        QTimer::singleShot(0, window.get(), [&form, &dialogs, &host] {
            lookForTheGame(*form, host.value()->fs);
            Offer_Found_Game_Folder(*form);
            dialogs.release();
        });
    const int code = QApplication::exec();
    unload(); // when the program ends without the window being closed
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Skarnhold"));
    // The window's icon and grouping on the desktop come from the menu entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(SKARNHOLD_APP_ID));
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto options = parseArguments(arguments);
    if (!options) {
        err << "skarnhold: " << options.error() << Qt::endl;
        return ExitUsage;
    }
    if (options.value().mode == RunMode::Window)
        return runWindow(argc, argv, options.value(), err);
    // The headless modes need no display.
    QCoreApplication app(argc, argv);
    Note_Termination_Signals();
    WineProcessStarter starter;
    const int code = runHeadless(options.value(), starter, out, err);
    // A signal noted during the last step still ends the run as the signal's.
    return Noted_Signal() != 0 ? ExitSignalled + Noted_Signal() : code;
}
