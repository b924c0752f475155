// The least the window that `skarnhold` opens can cost: the same widgets, sizes, fonts and first-page content
// (menu bar, two rows of four tabs, the "Quake Config" page with its folder trees, drive boxes, file list and
// script box, the command-line row with "Launch!! " in Tahoma 12 bold italic, the status line), filled by
// plain folder listings, with no form, store or binding behind it. Ends as soon as the window is shown.
// Prints "shown <steady-clock ms> <peak KB>".
//   bench_window_fair_floor <game folder> <command line file>
#include "ControlWidgets.h"
#include "Pictures.h"
#include "TabStrip.h"
#include "WindowShown.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The first drive is selected. The floor always passes only "c:".
QComboBox* driveBox(const QStringList& drives) {
    auto* box = new QComboBox;
    box->addItems(drives);
    box->setCurrentIndex(0);
    return box;
}

// Lists only the immediate subfolders of hostPath, sorted by name and without "." and "..", and
// shows them under the Windows path.
DirView* folderTree(const QString& windowsPath, const QString& hostPath) {
    auto* tree = new DirView;
    QStringList subfolders;
    for (const QString& name : QDir(hostPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        subfolders.append(name);
    tree->showPath(windowsPath, subfolders);
    return tree;
}

// The drive and the path shown are fixed to c: and C:\Quake2. gameFolder supplies only the listed
// folders and batch files.
QWidget* firstPage(const QString& gameFolder) {
    auto* page = new QWidget;
    const QStringList drives{QStringLiteral("c:")};
    const QString windowsPath = QStringLiteral("C:\\Quake2");

    auto* directory = new QGroupBox(QStringLiteral("Quake2 Directory"));
    auto* dirLayout = new QVBoxLayout(directory);
    dirLayout->addWidget(driveBox(drives));
    // Stretch 1 gives the tree the spare height of the group.
    dirLayout->addWidget(folderTree(windowsPath, gameFolder), 1);
    auto* found = new QLabel(QStringLiteral("Correct directory"));
    found->setAlignment(Qt::AlignCenter);
    dirLayout->addWidget(found);

    auto* exec = new QGroupBox(QStringLiteral("Quake2 Launch Options"));
    auto* execLayout = new QVBoxLayout(exec);
    auto* direct = new QRadioButton(QStringLiteral("Launch using the 'quake2.exe' file"));
    direct->setChecked(true);
    execLayout->addWidget(direct);
    execLayout->addWidget(new QRadioButton(QStringLiteral("Launch using a batch file")));
    auto* batchFolder = new QVBoxLayout;
    batchFolder->addWidget(driveBox(drives));
    // A second drive box and tree list the same game folder again, as the batch file's folder.
    batchFolder->addWidget(folderTree(windowsPath, gameFolder), 1);
    auto* batchRow = new QHBoxLayout;
    batchRow->addLayout(batchFolder, 1);
    auto* files = new ListView;
    // Lists only *.bat files at the top of the game folder, sorted by name.
    files->addItems(QDir(gameFolder).entryList({QStringLiteral("*.bat")}, QDir::Files, QDir::Name));
    batchRow->addWidget(files, 1);
    execLayout->addLayout(batchRow, 3);
    auto* batchText = new MemoEdit;
    batchText->setReadOnly(true);
    batchText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    batchText->viewport()->setBackgroundRole(QPalette::Button);
    batchText->setVisibleLines(5);
    // The batch row and the batch text share spare height 3:2. On the page below, the two groups
    // share width 2:3.
    execLayout->addWidget(batchText, 2);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(directory, 2);
    layout->addWidget(exec, 3);
    return page;
}

// Shows one line with the horizontal scroll bar always on, so a long command line scrolls sideways
// instead of wrapping.
QWidget* commandLineRow(const QString& commandLine) {
    auto* frame = new QGroupBox(QStringLiteral("Current Command Line"));
    auto* text = new MemoEdit;
    text->setReadOnly(true);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVisibleLines(1);
    text->setPlainText(commandLine);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(text);

    return launchRow(frame, new QPushButton(QStringLiteral("Launch!! ")));
}

} // namespace

// Needs exactly two arguments, and the command-line file written by the first window start must
// open, otherwise it exits with 2.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString gameFolder = QString::fromLocal8Bit(argv[1]);
    QFile commandLineFile(QString::fromLocal8Bit(argv[2]));
    if (!commandLineFile.open(QIODevice::ReadOnly))
        return 2;
    const QString commandLine = QString::fromUtf8(commandLineFile.readAll());

    QMainWindow window;
    window.setWindowIcon(programIcon());
    window.setWindowTitle(QStringLiteral("Skarnhold - v1.06"));
    auto* tabs = new TabStrip;
    // The first page's factory holds gameFolder by reference, and that string lives until main
    // returns. The seven other tabs get empty widgets.
    tabs->addPage([&gameFolder] { return firstPage(gameFolder); }, QStringLiteral("Quake Config"));
    for (const char* title : {"Game Config", "Game Style", "Deathmatch Flags", "Bot Config", "Chat Editor",
                              "Map Cycle", "Available Maps"})
        tabs->addPage([] { return new QWidget; }, QString::fromLatin1(title));
    tabs->setCurrentIndex(0);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(tabs, 1);
    layout->addWidget(commandLineRow(commandLine));
    window.setCentralWidget(central);
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    window.statusBar()->addWidget(new QLabel, 1);

    placeMainWindow(&window);
    window.show();
    // If the window is never shown, it exits with 1 without printing, and the bench treats that as
    // a failed start.
    if (!waitUntilShown(&window))
        return 1;
    printShown();
    return 0;
}
