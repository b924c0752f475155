#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTextStream>

// "report [FILE] [--json]": the report of the last match kept (or of the console log FILE) as text, or as
// JSON for scripts. Exit code 0, or 1 when there is no report or the file cannot be read.
int runReportCommand(const QString& file, bool json, const QProcessEnvironment& env, QTextStream& out,
                     QTextStream& err);

// What to do when no report exists yet: how to turn the match report on.
QString noReportText();
