#pragma once

#include "Preset_Panel.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QAbstractButton;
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

// The row of the window that shows the presets: the combo (choosing an entry applies it), "(changed)"
// while the setup on show differs from the chosen preset, and the buttons of the panel's actions.
class PresetBar : public QWidget {
    Q_OBJECT
public:
    PresetBar(Main_Form& form, const QString& current, QWidget* parent = nullptr);

    Preset_Panel& panel() { return panel_; }
    // The same actions as the buttons, with Export and Import, for the window's "Presets" menu.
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
    QList<QAbstractButton*> buttonsNeedCurrent_;
    bool acting_ = false;
};
