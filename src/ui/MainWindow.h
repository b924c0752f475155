#pragma once

#include "Main_Form.h"

#include <QMainWindow>

// The desktop window over the headless form.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Main_Form& form, QWidget* parent = nullptr);

private:
    Main_Form& form_;
};
