// The least a Qt window of this shape costs: a main window with eight empty tabs, ending as soon as it is
// shown. Prints "shown <steady-clock ms> <peak KB>".
#include "WindowShown.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget;
    for (int i = 1; i <= 8; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
    window.setCentralWidget(tabs);
    window.show();
    if (!waitUntilShown(&window))
        return 1;
    printShown();
    return 0;
}
