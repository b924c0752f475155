#pragma once

#include <QList>
#include <QString>

// An error keeps the match from starting or crashes it; a warning lets it start, but not as it was set up.
enum class Severity { Error, Warning };

// The page of the window where a finding is put right, in the order of the window's tabs.
enum class FixPage { QuakeConfig, GameConfig, GameStyle, DeathmatchFlags, BotConfig, ChatEditor, MapCycle };

// One reason the match would go wrong, in one line that names the bot, map or file (and line) concerned.
struct Finding {
    Severity severity = Severity::Error;
    QString message;
    FixPage page = FixPage::QuakeConfig;
    // The bot of bots.cfg the finding is about, which choosing it selects on Bot Config; empty for others.
    QString bot = {};

    bool operator==(const Finding&) const = default;
};

// The caption of the page's tab ("Quake Config").
QString Page_Title(FixPage page);
// "error: ..." or "warning: ...", as the command line prints it.
QString Finding_Line(const Finding& finding);
// "Ready" when there is nothing to tell, else "2 problems, 1 warning", "1 problem", "3 warnings".
QString Findings_Summary(const QList<Finding>& findings);
bool Has_Errors(const QList<Finding>& findings);
