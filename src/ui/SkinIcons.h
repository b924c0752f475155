#pragma once

#include <QLabel>
#include <QPointer>

class MapLibrary;
class QComboBox;
struct Main_Form;

// The chosen skin's icon (players/<model>/<skin>_i.pcx, loose or in a pak), beside the Bot Config page's
// settings; the model and skin lists get the icons small.
class SkinIconView : public QLabel {
    Q_OBJECT
public:
    SkinIconView(Main_Form& form, QComboBox* models, QComboBox* skins, QWidget* parent = nullptr);
    // The file the icon shown was read from, as the game finds it; empty when none is shown.
    QString shownFile() const { return shownFile_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();
    QImage icon(const QString& model, const QString& skin, QString* where = nullptr);

    Main_Form& form_;
    QPointer<QComboBox> models_;
    QPointer<QComboBox> skins_;
    QPointer<MapLibrary> library_;
    QString shownFile_;
};
