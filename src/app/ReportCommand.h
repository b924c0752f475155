#pragma once

#include "Main_Form.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTextStream>

// "report [FILE] [--json]": the report of the last match kept (or of the console log FILE) as text, or as
// JSON for scripts. Exit code 0, or 1 when there is no report or the file cannot be read.
int runReportCommand(const QString& file, bool json, const QProcessEnvironment& env, QTextStream& out,
                     QTextStream& err);

// What to do when no report exists yet: how to turn the match report on.
QString noReportText();

// A headless launch that waits for its game keeps the match's report as the window does (the console log's
// copy beside the launch's log and the record in the history, for `preset`), and tells on `err` that it
// did, or why it could not.
void Keep_Reports_Of_Games(Main_Form& form, const QString& preset, QTextStream& err);
