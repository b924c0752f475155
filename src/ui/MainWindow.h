#pragma once

#include "Main_Form.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class AboutForm;
class FriendsWindow;
class GameLogViewer;
class MatchReports;
class MapGallery;
class MapLibrary;
class Binding;
class PresetBar;
class QLabel;
class TabStrip;

// The desktop window over the headless form: every control as a widget named after it, bound both ways.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `preset`: the preset the window starts on (--preset), shown as the current one.
    explicit MainWindow(Main_Form& form, const QString& preset = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs when the user closes the window: the shut-down sequence.
    std::function<void()> onClose;

    // Shows the About box, or brings the open one to the front.
    void showAbout();
    AboutForm* aboutBox() const;
    // Shows a game log in the log viewer; with no file, the newest log, or a message when there is none.
    void showGameLog(const QString& file = QString());
    GameLogViewer* gameLogViewer() const;
    // Shows the map gallery, or brings the open one to the front with the maps found again.
    void showMapGallery();
    MapGallery* mapGallery() const;
    // The maps of the game folder and their pictures, made when first asked for.
    MapLibrary* mapLibrary();
    // The Play with Friends window, made when first asked for.
    FriendsWindow* friendsWindow();
    TabStrip* tabs() const { return tabs_; }
    PresetBar* presets() const { return presets_; }
    MatchReports* matchReports() const { return reports_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* commandLineRow();
    void buildMenu();
    void buildStatusLine();
    void setReadingTabOrder();
    void centreOnScreen();

    Main_Form& form_;
    Binding* binding_;
    TabStrip* tabs_ = nullptr;
    PresetBar* presets_ = nullptr;
    QPointer<AboutForm> about_;
    QPointer<GameLogViewer> logViewer_;
    MatchReports* reports_ = nullptr;
    QPointer<MapGallery> gallery_;
    MapLibrary* maps_ = nullptr;
    QPointer<FriendsWindow> friends_;
};
