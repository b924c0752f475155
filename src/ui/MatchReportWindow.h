#pragma once

#include "Match_History.h"

#include "Main_Form.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class FragPlot;
class QComboBox;
class QLabel;
class QMenu;
class Report_Writer;
class QPushButton;
class QTabWidget;
class QTableWidget;

// After a match: per level the map and how it ended, the scoreboard, the team scores and the frags over
// the match, the player's own line marked; the report can be saved as CSV.
class MatchReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit MatchReportWindow(QWidget* parent = nullptr);
    void showRecord(const Match_Record& record);
    // No report exists: says how to turn the report on.
    void showNoReport();
    QTabWidget* levels() const { return levels_; }
    QString heading() const;
    const Match_Record& record() const { return record_; }

    std::function<void()> showHistory;

private:
    void exportCsv();
    void buildLevel(int index);
    void clearLevels();

    Match_Record record_;
    QLabel* heading_;
    QTabWidget* levels_;
    QPushButton* export_;
};

// The matches kept: one row each (date, map, preset, style, skill, bots, the player's place and frags), and
// the player's frags per match over time for one preset or all.
class MatchHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit MatchHistoryWindow(QWidget* parent = nullptr);
    void showHistory(const Match_History& history);
    QTableWidget* table() const { return table_; }
    QComboBox* presets() const { return preset_; }
    FragPlot* plot() const { return plot_; }

    std::function<void(const Match_Record&)> openRecord;

private:
    void fill();
    void exportCsv();

    Match_History history_;
    QTableWidget* table_;
    QComboBox* preset_;
    FragPlot* plot_;
    QLabel* problems_;
};

// The report windows of a main window: the end of each game shows its report, and the Help menu gets
// "Last Match Report" and "Match History". `preset` names the preset in use when a game ends.
class MatchReports : public QObject {
    Q_OBJECT
public:
    MatchReports(Main_Form& form, QWidget* window, QMenu* help, std::function<QString()> preset);
    ~MatchReports() override;
    void showLast();
    void showHistory();
    void gameFinished(const Main_Form::GameRun& run);
    // Waits until the copies and records of the games ended so far are written.
    void waitForStores();
    MatchReportWindow* reportWindow() const { return report_; }
    MatchHistoryWindow* historyWindow() const { return history_; }

private:
    MatchReportWindow* report();

    Main_Form& form_;
    QWidget* window_;
    std::function<QString()> preset_;
    QPointer<MatchReportWindow> report_;
    QPointer<MatchHistoryWindow> history_;
    Report_Writer* writer_;
};
