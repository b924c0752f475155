/*
 * Turns findings into text: tab captions, one "error:" or "warning:" line per finding, and a count
 * summary. Errors are found by severity; every other finding counts as a warning.
 */
#include "Finding.h"

#include <algorithm>

QString Page_Title(FixPage page) {
    switch (page) {
    case FixPage::QuakeConfig:
        return QStringLiteral("Quake Config");
    case FixPage::GameConfig:
        return QStringLiteral("Game Config");
    case FixPage::GameStyle:
        return QStringLiteral("Game Style");
    case FixPage::DeathmatchFlags:
        return QStringLiteral("Deathmatch Flags");
    case FixPage::BotConfig:
        return QStringLiteral("Bot Config");
    case FixPage::ChatEditor:
        return QStringLiteral("Chat Editor");
    case FixPage::MapCycle:
        return QStringLiteral("Map Cycle");
    }
    // Reached only by a value outside the listed enumerators, which gets an empty caption.
    return {};
}

QString Finding_Line(const Finding& finding) {
    return (finding.severity == Severity::Error ? QStringLiteral("error: ") : QStringLiteral("warning: ")) +
           finding.message;
}

namespace {

// counted(1, "problem", "problems") gives "1 problem"; any other count, 0 too, takes the plural.
QString counted(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString Findings_Summary(const QList<Finding>& findings) {
    const auto errors = std::count_if(findings.cbegin(), findings.cend(),
                                      [](const Finding& f) { return f.severity == Severity::Error; });
    // Everything that is not an error is a warning, since Severity has two values.
    const auto warnings = findings.size() - errors;
    QStringList parts;
    if (errors > 0)
        parts << counted(errors, "problem", "problems");
    if (warnings > 0)
        parts << counted(warnings, "warning", "warnings");
    // Two errors and no warnings give "2 problems"; an empty list gives "Ready".
    return parts.isEmpty() ? QStringLiteral("Ready") : parts.join(QStringLiteral(", "));
}

bool Has_Errors(const QList<Finding>& findings) {
    return std::any_of(findings.cbegin(), findings.cend(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}
