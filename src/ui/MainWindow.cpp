#include "MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(Main_Form& form, QWidget* parent) : QMainWindow(parent), form_(form) {
    setWindowTitle(form_.Caption.caption());
    setCentralWidget(new QLabel(QStringLiteral("Skarnhold"), this));
}
