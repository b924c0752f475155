/*
 * Builds the preset bar from a label, the preset combo and a "(changed)" label, all read from a
 * Preset_Panel that holds the presets and the current choice. Choosing a combo entry, and each
 * "Presets" menu item, runs a panel method through act(). act() mutes the controls' change reports
 * while the method runs and then calls redraw() once. redraw() resyncs the entries, the selection,
 * the enabled menu items and the marker from the panel. It runs on construction, before the combo
 * opens, after fillMenu and whenever the panel reports a change. The form controls' observers
 * update only the marker.
 */
#include "PresetBar.h"

#include "Main_Form.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace {

// The panel's actions, as items of the "Presets" menu.
struct PresetAction {
    const char* menuItem;
    const char* text;
    void (Preset_Panel::*action)();
    // When true, redraw() disables the item while no preset is current.
    bool needsCurrent;
};
constexpr PresetAction Actions[] = {
    {"PresetSave_MenuItem", "&Save", &Preset_Panel::save, true},
    {"PresetSaveAs_MenuItem", "Save &As...", &Preset_Panel::saveAs, false},
    {"PresetRename_MenuItem", "Re&name...", &Preset_Panel::rename, true},
    {"PresetDelete_MenuItem", "De&lete", &Preset_Panel::remove, true},
    {"PresetExport_MenuItem", "&Export...", &Preset_Panel::exportFile, true},
    {"PresetImport_MenuItem", "&Import...", &Preset_Panel::importFile, false},
};

} // namespace

void PresetCombo::showPopup() {
    // redraw() runs before the base class opens the popup, so the popup shows the refreshed list.
    if (aboutToOpen)
        aboutToOpen();
    QComboBox::showPopup();
}

PresetBar::PresetBar(Main_Form& form, const QString& current, QWidget* parent)
    : QWidget(parent), form_(form), panel_(form, current) {
    setObjectName(QStringLiteral("Preset_Bar"));
    combo_ = new PresetCombo;
    combo_->setObjectName(QStringLiteral("Preset_Combo"));
    combo_->setAccessibleName(QStringLiteral("Preset"));
    combo_->setPlaceholderText(QStringLiteral("(no preset)"));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(18);
    combo_->aboutToOpen = [this] { redraw(); };
    auto* label = new QLabel(QStringLiteral("Pr&eset:"));
    label->setBuddy(combo_);
    changed_ = new QLabel;
    changed_->setObjectName(QStringLiteral("PresetChanged_Label"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(combo_);
    layout->addWidget(changed_);

    connect(combo_, &QComboBox::activated, this, [this](int index) {
        // The name is read from the combo before act() runs, because the panel's change report can
        // make redraw() clear and refill the combo.
        const QString name = combo_->itemText(index);
        act([this, name] { panel_.choose(name); });
    });
    panel_.chooseFile = [this](const QString& title, const QString& suggested, bool writing) {
        const QString filter = QStringLiteral("Skarnhold presets (*.ini);;All files (*)");
        // Saving proposes the suggested name in the home folder. Opening starts in the home folder
        // with no name.
        return writing
                   ? QFileDialog::getSaveFileName(window(), title, QDir::home().filePath(suggested), filter)
                   : QFileDialog::getOpenFileName(window(), title, QDir::homePath(), filter);
    };
    panel_.onChange = [this] { redraw(); };
    // Any option the user changes may part the setup from the preset.
    for (Control* control : form_.controls())
        control->observe([self = QPointer<PresetBar>(this)] {
            if (self && !self->acting_)
                self->showChanged();
        });
    redraw();
}

void PresetBar::fillMenu(QMenu* menu) {
    for (const PresetAction& a : Actions) {
        QAction* item = menu->addAction(QString::fromLatin1(a.text));
        item->setObjectName(QString::fromLatin1(a.menuItem));
        connect(item, &QAction::triggered, this,
                [this, action = a.action] { act([this, action] { (panel_.*action)(); }); });
        if (a.needsCurrent)
            needCurrent_ << item;
    }
    redraw();
}

void PresetBar::redraw() {
    const QStringList names = panel_.names();
    QStringList shown;
    for (int i = 0; i < combo_->count(); ++i)
        shown << combo_->itemText(i);
    // The combo is refilled only when its texts differ from the panel's names, so an unchanged
    // list is left as it is.
    if (shown != names) {
        combo_->clear();
        combo_->addItems(names);
    }
    // indexOf gives -1 when the current name is not listed, which clears the selection and shows
    // the placeholder text.
    combo_->setCurrentIndex(int(names.indexOf(panel_.current())));
    const bool hasCurrent = combo_->currentIndex() >= 0;
    for (QAction* item : needCurrent_)
        item->setEnabled(hasCurrent);
    showChanged();
}

void PresetBar::showChanged() {
    changed_->setText(panel_.changed() ? QStringLiteral("(changed)") : QString());
    // Hidden while empty, so that assistive tools meet no nameless label.
    changed_->setVisible(panel_.changed());
}

void PresetBar::act(const std::function<void()>& action) {
    // Every control the action changes fires its observer. acting_ makes each of them skip, and
    // the single redraw() afterwards shows the result.
    acting_ = true;
    action();
    acting_ = false;
    redraw();
}
