#pragma once

#include "Preset_Panel.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;

// The preset combo, whose entries are read from the store each time it opens.
class PresetCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> aboutToOpen;
    void showPopup() override;
};

// The presets under the command line: the combo (choosing an entry applies it) and "(changed)" while the
// setup on show differs from the chosen preset; the panel's actions are items of the "Presets" menu.
class PresetBar : public QWidget {
    Q_OBJECT
public:
    PresetBar(Main_Form& form, const QString& current, QWidget* parent = nullptr);

    Preset_Panel& panel() { return panel_; }
    // The panel's actions as items of the window's "Presets" menu.
    void fillMenu(QMenu* menu);
    // Redraws the entries, the current one, "(changed)" and which actions apply.
    void redraw();

private:
    void showChanged();
    // Runs a panel action; the form's changes it sets off are shown once, when it ends.
    void act(const std::function<void()>& action);

    Main_Form& form_;
    Preset_Panel panel_;
    PresetCombo* combo_;
    QLabel* changed_;
    QList<QAction*> needCurrent_;
    bool acting_ = false;
};
