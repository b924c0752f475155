/*
 * Builds the match report and match history dialogs, and the object that ties them to a main
 * window. MatchReports takes over the form's Game_Finished callback and adds two Help menu
 * actions. A finished game is read into a Kept_Report, shown at once, and then handed to
 * Report_Writer to store off the window's thread. showLast and showHistory wait for those stores
 * before they read the history folder, so the match just played is included. Both windows are made
 * on first use and held through QPointer. The report window builds a level's page only when its
 * tab becomes current; the history window refills its table and plot whenever the preset filter
 * changes.
 */
#include "MatchReportWindow.h"

#include "Dialogs.h"
#include "FragPlot.h"
#include "GameLog.h"
#include "Keep_Report.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shown in place of the level tabs when neither a history record nor a console copy is found.
QString noReportText() {
    return QStringLiteral(
        "No match report yet.\n\nCheck \"Keep a match report\" on the Game Config page: the "
        "game then keeps its console log (qconsole.log), and after the match Skarnhold "
        "shows here who won and how.");
}

// Cells can be selected but not edited; numbers are right-aligned so columns of scores line up.
QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* number(int value) {
    return cell(QString::number(value), true);
}

// Shared setup for both tables: no row numbers, read-only, whole-row selection, and columns sized
// to their contents with the last one taking the rest.
void fitTable(QTableWidget* table) {
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
}

// Writes `bytes` to a file the user picks; tells when it cannot.
void saveAs(QWidget* parent, const QString& title, const QString& suggested, const QByteArray& bytes) {
    const QString path =
        QFileDialog::getSaveFileName(parent, title, suggested, QStringLiteral("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        QMessageBox::warning(parent, title,
                             QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// One level's page: the map heading, the scoreboard, a team line when there are teams, and the
// frag plot; the player's row reads " (you)" and is set in bold.
QWidget* levelPage(const Level_Report& level, const QString& player) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The label renders rich text, so map and end are escaped; empty values get placeholder words.
    auto* map = new QLabel(
        QStringLiteral("<b>%1</b> &mdash; %2")
            .arg(level.map.isEmpty() ? QStringLiteral("(map not named)") : level.map.toHtmlEscaped(),
                 level.end.isEmpty() ? QStringLiteral("not finished") : level.end.toHtmlEscaped()));
    map->setObjectName(QStringLiteral("LevelMap_Label"));
    layout->addWidget(map);

    // Team and Captures columns exist only when the level has team scores, which shifts the rest:
    // without teams Frags is column 2, with teams column 3. The running `column` keeps each row in
    // step with the headers.
    const bool teams = !level.teams.isEmpty();
    QStringList headers{QStringLiteral("Place"), QStringLiteral("Name")};
    if (teams)
        headers << QStringLiteral("Team");
    headers << QStringLiteral("Frags") << QStringLiteral("Deaths") << QStringLiteral("Suicides");
    if (teams)
        headers << QStringLiteral("Captures");
    headers << QStringLiteral("Favourite weapon");
    auto* board = new QTableWidget(int(level.scores.size()), int(headers.size()));
    board->setObjectName(QStringLiteral("Scoreboard_Table"));
    board->setAccessibleName(QStringLiteral("Scoreboard"));
    board->setHorizontalHeaderLabels(headers);
    fitTable(board);
    for (int row = 0; row < level.scores.size(); ++row) {
        const Score_Line& s = level.scores[row];
        int column = 0;
        // Place comes from Result_Of for this name, not from the order of the rows.
        board->setItem(row, column++, number(Result_Of(level, s.name).place));
        board->setItem(row, column++, cell(s.name == player ? s.name + QStringLiteral(" (you)") : s.name));
        if (teams)
            board->setItem(row, column++, cell(s.team));
        board->setItem(row, column++, number(s.frags));
        board->setItem(row, column++, number(s.deaths));
        board->setItem(row, column++, number(s.suicides));
        if (teams)
            board->setItem(row, column++, number(s.captures));
        board->setItem(row, column++, cell(s.weapon.isEmpty() ? QStringLiteral("-") : s.weapon));
        // Bold is applied only after every cell of the row is set, because item(row, c) must exist
        // for each column.
        if (s.name == player)
            for (int c = 0; c < board->columnCount(); ++c) {
                QFont font = board->item(row, c)->font();
                font.setBold(true);
                board->item(row, c)->setFont(font);
            }
    }
    // Stretch factors 2 for the table and 3 for the plot share the spare height between them.
    layout->addWidget(board, 2);

    if (teams) {
        QStringList scores;
        for (const Team_Score& t : level.teams)
            scores << QStringLiteral("%1: %2 captures, %3 frags")
                          .arg(t.team.toHtmlEscaped())
                          .arg(t.captures)
                          .arg(t.frags);
        auto* teamLabel = new QLabel(QStringLiteral("Teams &mdash; ") + scores.join(QStringLiteral("; ")));
        teamLabel->setObjectName(QStringLiteral("TeamScores_Label"));
        layout->addWidget(teamLabel);
    }

    auto* plot = new FragPlot;
    QList<FragPlot::Line> lines;
    // The third field is true only for the player's own line.
    for (const Frag_Line& f : level.timeline)
        lines.append({f.name, f.points, f.name == player});
    plot->setLines(lines, QStringLiteral("Kills and deaths in order"), QStringLiteral("Frags"));
    layout->addWidget(plot, 3);
    return page;
}

} // namespace

MatchReportWindow::MatchReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MatchReport_Window"));
    setWindowTitle(QStringLiteral("Match Report"));
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("MatchReport_Heading"));
    heading_->setWordWrap(true);
    layout->addWidget(heading_);
    levels_ = new QTabWidget;
    levels_->setObjectName(QStringLiteral("MatchLevels_Tabs"));
    layout->addWidget(levels_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    export_ = buttons->addButton(QStringLiteral("Export CSV..."), QDialogButtonBox::ActionRole);
    export_->setObjectName(QStringLiteral("ExportReport_Button"));
    QPushButton* history = buttons->addButton(QStringLiteral("Match History"), QDialogButtonBox::ActionRole);
    history->setObjectName(QStringLiteral("ShowHistory_Button"));
    connect(export_, &QPushButton::clicked, this, &MatchReportWindow::exportCsv);
    // Changing tabs builds that page on first view; see buildLevel.
    connect(levels_, &QTabWidget::currentChanged, this, &MatchReportWindow::buildLevel);
    // showHistory is a callback set by the owner; while it is unset, the button does nothing.
    connect(history, &QPushButton::clicked, this, [this] {
        if (showHistory)
            showHistory();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(720, 620);
}

QString MatchReportWindow::heading() const {
    return heading_->text();
}

void MatchReportWindow::showRecord(const Match_Record& record) {
    // The record is stored before the tabs are added: the first addTab makes tab 0 current, and
    // buildLevel then reads its level from record_.
    record_ = record;
    clearLevels();
    // showNoReport hides the tabs, so they are shown again here.
    levels_->show();
    export_->setEnabled(true);
    // A record built from a console copy in showLast has no valid date, so the heading then leaves
    // the date out.
    QString heading =
        record.played.isValid()
            ? QStringLiteral("Match of %1").arg(record.played.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
            : QStringLiteral("Match");
    if (!record.preset.isEmpty())
        heading += QStringLiteral(", preset \"%1\"").arg(record.preset);
    heading +=
        record.player.isEmpty() ? QStringLiteral(".") : QStringLiteral(", played as %1.").arg(record.player);
    if (record.report.levels.isEmpty())
        heading += QStringLiteral(" The game's console log holds no frags, deaths or flags.");
    heading_->setText(heading);
    // A level's page is made when it is first shown: an evening of levels opens as fast as one.
    for (qsizetype i = 0; i < record.report.levels.size(); ++i) {
        const Level_Report& level = record.report.levels[i];
        // Each tab starts as an empty holder; buildLevel fills it the first time it becomes
        // current.
        levels_->addTab(new QWidget, QStringLiteral("%1. %2").arg(i + 1).arg(
                                         level.map.isEmpty() ? QStringLiteral("Level") : level.map));
    }
}

void MatchReportWindow::clearLevels() {
    // QTabWidget::clear() only takes the pages off; they are ours to delete. The last first, and unheard,
    // so no page is made current (and built) on its way out.
    const QSignalBlocker quiet(levels_);
    while (levels_->count() > 0)
        delete levels_->widget(levels_->count() - 1);
}

void MatchReportWindow::buildLevel(int index) {
    QWidget* holder = levels_->widget(index);
    // Returns for a missing tab (index -1 when no tab is left gives null), for a page already
    // built (it has a layout) or for an index past the record's levels; so each page is built
    // once.
    if (!holder || holder->layout() || index >= record_.report.levels.size())
        return;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(levelPage(record_.report.levels[index], record_.player));
}

void MatchReportWindow::showNoReport() {
    // Resetting record_ empties what Export would write; the button is disabled too.
    record_ = Match_Record{};
    clearLevels();
    levels_->hide();
    export_->setEnabled(false);
    heading_->setText(noReportText());
}

void MatchReportWindow::exportCsv() {
    // The suggested name uses the time played; an invalid time gives an empty string, so it reads
    // "match-.csv".
    saveAs(this, QStringLiteral("Export Match Report"),
           QStringLiteral("match-%1.csv").arg(record_.played.toString(QStringLiteral("yyyy-MM-dd_HH-mm"))),
           Match_Report_Csv(record_.report));
}

MatchHistoryWindow::MatchHistoryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MatchHistory_Window"));
    setWindowTitle(QStringLiteral("Match History"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(0, 8);
    table_->setObjectName(QStringLiteral("History_Table"));
    table_->setAccessibleName(QStringLiteral("Matches played"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Map"), QStringLiteral("Preset"), QStringLiteral("Style"),
         QStringLiteral("Skill"), QStringLiteral("Bots"), QStringLiteral("Place"), QStringLiteral("Frags")});
    fitTable(table_);
    layout->addWidget(table_, 2);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Results over time for:"));
    preset_ = new QComboBox;
    preset_->setObjectName(QStringLiteral("HistoryPreset_Combo"));
    label->setBuddy(preset_);
    row->addWidget(label);
    row->addWidget(preset_, 1);
    layout->addLayout(row);
    plot_ = new FragPlot;
    layout->addWidget(plot_, 2);
    problems_ = new QLabel;
    problems_->setObjectName(QStringLiteral("HistoryProblems_Label"));
    problems_->setWordWrap(true);
    problems_->hide();
    layout->addWidget(problems_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* exportButton =
        buttons->addButton(QStringLiteral("Export CSV..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("ExportHistory_Button"));
    connect(exportButton, &QPushButton::clicked, this, &MatchHistoryWindow::exportCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // Any change of the preset filter refills the table and the plot.
    connect(preset_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int r) {
        // Rows are newest first and filtered, so a row number is not a record index; the index
        // kept on the date cell maps back, and the bounds check drops one that no longer fits.
        const int index = table_->item(r, 0)->data(Qt::UserRole).toInt();
        if (openRecord && index >= 0 && index < history_.records.size())
            openRecord(history_.records[index]);
    });
    resize(760, 600);
}

void MatchHistoryWindow::showHistory(const Match_History& history) {
    history_ = history;
    QStringList presets;
    for (const Match_Record& r : history.records)
        if (!presets.contains(r.preset))
            presets.append(r.preset);
    // Presets are sorted by name; the empty preset sorts first and is shown as "No preset".
    std::sort(presets.begin(), presets.end());
    // The blocker keeps clear() and addItem from calling fill() on a half-built list; fill() runs
    // once at the end.
    const QSignalBlocker block(preset_);
    preset_->clear();
    // Empty data stands for all matches.
    preset_->addItem(QStringLiteral("All matches"), QString());
    for (const QString& p : presets)
        preset_->addItem(p.isEmpty() ? QStringLiteral("No preset") : p,
                         p.isEmpty() ? QStringLiteral("\n") : p);
    problems_->setVisible(!history.problems.isEmpty());
    problems_->setText(QStringLiteral("Skipped: ") + history.problems.join(QStringLiteral("; ")));
    fill();
}

void MatchHistoryWindow::fill() {
    // "\n" stands for the matches of no preset, which no preset name can be.
    const QString wanted = preset_->currentData().toString();
    const auto shown = [&](const Match_Record& r) {
        return wanted.isEmpty() || (wanted == QLatin1String("\n") ? r.preset.isEmpty() : r.preset == wanted);
    };
    table_->setRowCount(0);
    // The plotted line takes the name of the player in the newest record, or "You" when there is
    // no record or no name; true marks it as the player's own.
    FragPlot::Line line{history_.records.isEmpty() || history_.records.last().player.isEmpty()
                            ? QStringLiteral("You")
                            : history_.records.last().player,
                        {},
                        true};
    int n = 0;
    // Newest first in the list; oldest first along the plot.
    for (qsizetype i = history_.records.size() - 1; i >= 0; --i) {
        const Match_Record& r = history_.records[i];
        if (!shown(r))
            continue;
        const Match_Setup setup = Setup_Of(r);
        const Player_Result result = Player_Result_Of(r);
        const int row = table_->rowCount();
        table_->insertRow(row);
        QTableWidgetItem* date = cell(r.played.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // The record's index stays on the date cell, for a double-click to open it.
        date->setData(Qt::UserRole, int(i));
        table_->setItem(row, 0, date);
        table_->setItem(row, 1, cell(r.report.levels.isEmpty() ? setup.map : r.report.levels.first().map));
        table_->setItem(row, 2, cell(r.preset));
        table_->setItem(row, 3, cell(setup.style));
        table_->setItem(row, 4, cell(setup.skill));
        table_->setItem(row, 5, number(Bots_Of(r)));
        // A place of 0 or less means the record has no result for the player; place and frags then
        // show "-".
        table_->setItem(row, 6, result.place > 0 ? number(result.place) : cell(QStringLiteral("-")));
        table_->setItem(row, 7, result.place > 0 ? number(result.frags) : cell(QStringLiteral("-")));
    }
    // A second pass, oldest first, numbers the points only over shown matches that have a place:
    // with records A (no place), B and C, the points are (1, B's frags) and (2, C's frags).
    for (const Match_Record& r : history_.records)
        if (shown(r))
            if (const Player_Result result = Player_Result_Of(r); result.place > 0)
                line.points.append(QPoint(++n, result.frags));
    // With no points the plot gets no line at all, rather than an empty one.
    plot_->setLines(line.points.isEmpty() ? QList<FragPlot::Line>{} : QList<FragPlot::Line>{line},
                    QStringLiteral("Matches, oldest first"), QStringLiteral("Your frags per match"), false);
}

void MatchHistoryWindow::exportCsv() {
    saveAs(this, QStringLiteral("Export Match History"), QStringLiteral("match-history.csv"),
           Match_History_Csv(history_.records));
}

MatchReports::MatchReports(Main_Form& form, QWidget* window, QMenu* help, std::function<QString()> preset)
    : QObject(window), form_(form), window_(window), preset_(std::move(preset)),
      writer_(new Report_Writer(this)) {
    // Only a failed store is reported; a successful one stays silent.
    writer_->stored = [this](const Kept_Report&, const Status& status) {
        if (!status.ok())
            form_.dialogs.message(status.error(), QStringLiteral("Match Report"), MessageIcon::Warning);
    };
    QAction* last = help->addAction(QStringLiteral("Last Match Report"));
    last->setObjectName(QStringLiteral("LastMatchReport_MenuItem"));
    connect(last, &QAction::triggered, this, &MatchReports::showLast);
    QAction* history = help->addAction(QStringLiteral("Match History"));
    history->setObjectName(QStringLiteral("MatchHistory_MenuItem"));
    connect(history, &QAction::triggered, this, &MatchReports::showHistory);
    // Game_Finished is a plain callback on the form; the guarded pointer makes a call after this
    // object is gone do nothing, and the destructor clears it as well.
    form_.Game_Finished = [self = QPointer<MatchReports>(this)](const Main_Form::GameRun& run) {
        if (self)
            self->gameFinished(run);
    };
}

MatchReports::~MatchReports() {
    form_.Game_Finished = nullptr;
    // Stores still running are waited for while this object, which the stored callback uses, is
    // still whole.
    writer_->waitForDone();
    // The windows have window_ as parent, not this object, so they are deleted here; QPointer
    // gives null for one already gone.
    delete report_.data();
    delete history_.data();
}

MatchReportWindow* MatchReports::report() {
    // Made on first use and kept; every call also shows it and brings it to the front.
    if (!report_) {
        report_ = new MatchReportWindow(window_);
        report_->showHistory = [this] { showHistory(); };
    }
    report_->show();
    report_->raise();
    report_->activateWindow();
    return report_;
}

void MatchReports::gameFinished(const Main_Form::GameRun& run) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Result<Kept_Report> kept = Read_Finished_Match(form_, run, preset_ ? preset_() : QString(), env, true);
    // When the read fails, a warning is shown and nothing is shown or stored.
    if (!kept) {
        form_.dialogs.message(kept.error(), QStringLiteral("Match Report"), MessageIcon::Warning);
        return;
    }
    // A game started without the console log has no report to show.
    if (kept.value().consoleCopy.isEmpty())
        return;
    // The report is shown from kept's record before kept is moved into the writer.
    report()->showRecord(kept.value().record);
    // The copy and the history's record are written off this thread while the report is on show.
    writer_->store(std::move(kept.value()), env);
}

void MatchReports::waitForStores() {
    writer_->waitForDone();
}

void MatchReports::showLast() {
    // The match just played is in the history once its record is written.
    writer_->waitForDone();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const Match_History history = Read_Match_History(matchHistoryFolder(env));
    // The newest record, the last in the list, comes first; otherwise the newest console copy is
    // read into a record with no date or preset; failing both, the no-report text is shown.
    if (!history.records.isEmpty())
        return report()->showRecord(history.records.last());
    if (const QString copy = Newest_Console_Copy(gameLogFolder(env)); !copy.isEmpty()) {
        if (const Result<QByteArray> log = Read_Console_Log(copy)) {
            Match_Record record;
            record.report = Read_Match_Report(log.value(), Report_Team_Names(form_));
            record.player = Report_Player_Name(form_);
            return report()->showRecord(record);
        }
    }
    report()->showNoReport();
}

void MatchReports::showHistory() {
    // Waits so that a game that just ended is in the history read below; the history is read again
    // on every call.
    writer_->waitForDone();
    if (!history_) {
        history_ = new MatchHistoryWindow(window_);
        history_->openRecord = [this](const Match_Record& r) { report()->showRecord(r); };
    }
    history_->showHistory(Read_Match_History(matchHistoryFolder(QProcessEnvironment::systemEnvironment())));
    history_->show();
    history_->raise();
    history_->activateWindow();
}
