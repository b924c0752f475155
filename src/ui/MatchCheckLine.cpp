#include "MatchCheckLine.h"

#include "Main_Form.h"
#include "Match_Check.h"
#include "TabStrip.h"

#include <QMenu>
#include <QPointer>
#include <QStyle>

MatchCheckLine::MatchCheckLine(Main_Form& form, TabStrip& tabs, QWidget* parent)
    : QToolButton(parent), form_(form), tabs_(tabs) {
    setObjectName(form.MatchCheck_Label.name());
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &MatchCheckLine::showFindings);
    redraw();
    form.MatchCheck_Label.observe([self = QPointer<MatchCheckLine>(this)] {
        if (self)
            self->redraw();
    });
}

void MatchCheckLine::redraw() {
    const QString caption = form_.MatchCheck_Label.caption();
    setText(caption);
    setAccessibleName(QStringLiteral("Match check: ") +
                      (caption.isEmpty() ? QStringLiteral("off") : caption));
    setVisible(!caption.isEmpty());
    const bool ready = !form_.Match_Check || form_.Match_Check->findings().isEmpty();
    const bool errors = form_.Match_Check && Has_Errors(form_.Match_Check->findings());
    setIcon(ready    ? QIcon()
            : errors ? style()->standardIcon(QStyle::SP_MessageBoxCritical)
                     : style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

void MatchCheckLine::showFindings() {
    if (!form_.Match_Check || form_.Match_Check->findings().isEmpty())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MatchCheck_List"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const Finding& finding : form_.Match_Check->findings()) {
        QAction* action =
            menu->addAction(finding.severity == Severity::Error ? error : warning,
                            finding.message + QStringLiteral("  \u2192 ") + Page_Title(finding.page));
        const int page = int(finding.page);
        connect(action, &QAction::triggered, this, [this, page] { tabs_.setCurrentIndex(page); });
    }
    menu->popup(mapToGlobal(rect().bottomLeft()));
}
