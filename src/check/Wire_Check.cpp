/*
 * Hooks a match checker into the form by wrapping the Change handler of CommLine_Text and the
 * Click handler of Launch_Com that are already assigned. After each composition the check reruns
 * and its summary goes to MatchCheck_Label. A Launch click goes ahead only when Confirm_Launch
 * agrees, and Confirm_Launch rechecks first. Choose_Finding maps a finding's bot name to an entry
 * of BotCfg_List.
 */
#include "Wire_Check.h"

#include "Dialogs.h"
#include "Main_Form.h"
#include "Match_Check.h"

#include <memory>

void Wire_Match_Check(Main_Form& form) {
    Main_Form* f = &form;
    form.Match_Check = std::make_shared<Match_Checker>();
    // Every composition sets the command line, and sets off its change handling even when the text stays.
    form.CommLine_Text.Change = [f, composed = form.CommLine_Text.Change] {
        if (composed)
            composed();
        Recheck_Match(*f);
    };
    // An unwired launch stays unwired, and the question is never asked.
    form.Launch_Com.Click = [f, launch = form.Launch_Com.Click] {
        if (launch && Confirm_Launch(*f))
            launch();
    };
}

void Recheck_Match(Main_Form& form) {
    if (!form.Match_Check)
        return;
    form.MatchCheck_Label.setCaption(Findings_Summary(form.Match_Check->run(form)));
}

bool Confirm_Launch(Main_Form& form) {
    if (!form.Match_Check)
        return true;
    // Files may have changed since the last composition: the launch goes by what is there now.
    Recheck_Match(form);
    const QList<Finding>& findings = form.Match_Check->findings();
    // Without errors the launch goes ahead with no dialog; warnings alone never stop it.
    if (!Has_Errors(findings))
        return true;
    QStringList errors;
    for (const Finding& finding : findings)
        if (finding.severity == Severity::Error)
            errors << finding.message;
    return form.dialogs.question(
        QStringLiteral("The match will not start as it is set up:\n\n%1\n\nLaunch anyway?")
            .arg(errors.join(QLatin1Char('\n'))),
        QStringLiteral("Match Check"), MessageIcon::Warning, DefaultAnswer::No);
}

void Choose_Finding(Main_Form& form, const Finding& finding) {
    if (finding.bot.isEmpty())
        return;
    const QStringList& bots = form.BotCfg_List.items();
    // An exact match wins. Only when there is none does the loop look for a match that differs in
    // case, and it takes the first.
    qsizetype index = bots.indexOf(finding.bot);
    for (qsizetype i = 0; index < 0 && i < bots.size(); ++i)
        if (bots[i].compare(finding.bot, Qt::CaseInsensitive) == 0)
            index = i;
    // The bot already shown is not clicked again, so its Click does not rerun. The click honours
    // enabled(), so a disabled list ignores it.
    if (index >= 0 && index != form.BotCfg_List.listIndex())
        form.BotCfg_List.click(int(index));
}
