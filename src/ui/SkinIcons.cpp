/*
 * Shows the icon for the bot's chosen model and skin in a 64 x 64 label, and gives each entry of
 * the model and skin combos its own small icon. The map library is looked up when the view is
 * shown, and until then icon() returns null images. Changes to the model or skin controls redraw
 * the view only while it is visible, and showing it redraws it as well.
 */
#include "SkinIcons.h"

#include "Main_Form.h"
#include "MapGallery.h"
#include "Map_Picture.h"

#include <QComboBox>

namespace {

// The game's skin icons are 32 x 32; nothing larger is an icon.
constexpr qint64 MostIconBytes = 256 * 1024;

} // namespace

SkinIconView::SkinIconView(Main_Form& form, QComboBox* models, QComboBox* skins, QWidget* parent)
    : QLabel(parent), form_(form), models_(models), skins_(skins) {
    setObjectName(QStringLiteral("SkinIcon"));
    setAccessibleName(QStringLiteral("Icon of the bot's skin"));
    setFixedSize(64, 64);
    setAlignment(Qt::AlignCenter);
    const auto follow = [self = QPointer<SkinIconView>(this)] {
        // A hidden view skips the work; showEvent catches up when the view appears.
        if (self && self->isVisible())
            self->update();
    };
    form.Model_Combo.observe(follow);
    form.Skin_Combo.observe(follow);
}

void SkinIconView::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // Kept once found. A null result is tried again at the next show.
    if (!library_)
        library_ = MapLibrary::of(this);
    update();
}

QImage SkinIconView::icon(const QString& model, const QString& skin, QString* where) {
    if (!library_ || model.isEmpty() || skin.isEmpty())
        return {};
    // For example, model "male" and skin "grunt" give players/male/grunt_i.pcx.
    const auto place = library_->locate(QStringLiteral("players/%1/%2_i.pcx").arg(model, skin));
    if (!place)
        return {};
    if (where)
        *where = place->where;
    // The read is capped at MostIconBytes.
    return Picture_From_Bytes(Map_Finder::Read_Whole(*place, MostIconBytes), QStringLiteral("i.pcx"));
}

void SkinIconView::update() {
    if (library_)
        library_->maps();
    const QString model = form_.Model_Combo.text();
    QString where;
    const QImage chosen = icon(model, form_.Skin_Combo.text(), &where);
    shownFile_ = chosen.isNull() ? QString() : where;
    // Scaled to fit the label, keeping its proportions, so a 32 x 32 icon is drawn at 64 x 64.
    setPixmap(chosen.isNull() ? QPixmap() : QPixmap::fromImage(chosen.scaled(size(), Qt::KeepAspectRatio)));
    if (skins_)
        for (int i = 0; i < skins_->count(); ++i)
            skins_->setItemIcon(i, QPixmap::fromImage(icon(model, skins_->itemText(i))));
    // A model shows the icon of the skin chosen for it where it has one.
    if (models_)
        for (int i = 0; i < models_->count(); ++i)
            models_->setItemIcon(i, QPixmap::fromImage(icon(models_->itemText(i), form_.Skin_Combo.text())));
}
