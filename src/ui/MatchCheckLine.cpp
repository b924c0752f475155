/*
 * Keeps a tool button in step with the match check's caption and, on a click, lists the findings
 * in a small window of their own. The constructor draws once and then redraws on every change the
 * label reports, through a guarded pointer, so a callback that comes after the button is gone does
 * nothing. showFindings builds a fresh window from the current findings each time, after deleting
 * any earlier one still held in list_. It sizes the window from the wrapped text and places it
 * below or above the button. Each finding chosen there goes to the tab strip and to
 * Choose_Finding.
 */
#include "MatchCheckLine.h"

#include "Main_Form.h"
#include "Match_Check.h"
#include "TabStrip.h"
#include "Wire_Check.h"

#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

MatchCheckLine::MatchCheckLine(Main_Form& form, TabStrip& tabs, QWidget* parent)
    : QToolButton(parent), form_(form), tabs_(tabs) {
    setObjectName(form.MatchCheck_Label.name());
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &MatchCheckLine::showFindings);
    redraw();
    // The observer can outlive the button; the QPointer turns null when the button is deleted, so
    // a late call does nothing.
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
    // With an empty caption the button is hidden rather than shown blank.
    setVisible(!caption.isEmpty());
    // No icon when there is no check or it found nothing; a critical icon when Has_Errors finds an
    // error among the findings; otherwise a warning icon.
    const bool ready = !form_.Match_Check || form_.Match_Check->findings().isEmpty();
    const bool errors = form_.Match_Check && Has_Errors(form_.Match_Check->findings());
    setIcon(ready    ? QIcon()
            : errors ? style()->standardIcon(QStyle::SP_MessageBoxCritical)
                     : style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

namespace {

// Closes when the player goes elsewhere, as a pop-up would.
class FindingsWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void changeEvent(QEvent* event) override {
        QDialog::changeEvent(event);
        // Only an activation change that leaves the window inactive while it is still shown closes
        // it; showFindings sets WA_DeleteOnClose, so closing also deletes it.
        if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
            close();
    }
};

} // namespace

void MatchCheckLine::showFindings() {
    // With no check or no findings, a click opens nothing.
    if (!form_.Match_Check || form_.Match_Check->findings().isEmpty())
        return;
    // Deleting a window left open by an earlier click keeps one at a time; when that window
    // already closed and deleted itself, the QPointer is null and the delete does nothing.
    delete list_.data();
    auto* window = new FindingsWindow(this);
    window->setObjectName(QStringLiteral("MatchCheck_Window"));
    window->setWindowTitle(QStringLiteral("Match Check"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("MatchCheck_List"));
    list->setAccessibleName(QStringLiteral("Match check findings"));
    list->setWordWrap(true);
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // A copy of the findings is kept, so the rows the lambda maps back stay matched to this list
    // even if the check runs again while the window is open.
    const QList<Finding> findings = form_.Match_Check->findings();
    for (const Finding& finding : findings)
        list->addItem(
            new QListWidgetItem(finding.severity == Severity::Error ? error : warning,
                                finding.message + QStringLiteral("  \u2192 ") + Page_Title(finding.page)));
    list->setCurrentRow(0);
    // The row is mapped back to the copied finding; value() gives a default Finding for a row out
    // of range.
    auto choose = [this, window, findings](QListWidgetItem* item) {
        const Finding finding = findings.value(item->listWidget()->row(item));
        window->close();
        tabs_.setCurrentIndex(int(finding.page));
        Choose_Finding(form_, finding);
    };
    connect(list, &QListWidget::itemActivated, window, choose);
    connect(list, &QListWidget::itemClicked, window, choose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // Tall enough for every finding as it wraps, up to a dozen lines.
    const QFontMetrics metrics = list->fontMetrics();
    // At least 90 average characters wide, or the button's width if that is wider.
    const int wide = std::max(metrics.averageCharWidth() * 90, width());
    // Width left for text after the small icon and 24 more pixels.
    const int textWidth = wide - style()->pixelMetric(QStyle::PM_SmallIconSize) - 24;
    int lines = 0;
    for (int i = 0; i < list->count(); ++i)
        lines += std::max(1, (metrics.horizontalAdvance(list->item(i)->text()) + textWidth - 1) / textWidth);
    // Height is capped at 12 lines of text, plus 4 pixels per item and 12 more; a longer list
    // scrolls.
    window->resize(wide, metrics.lineSpacing() * std::min(lines, 12) + 4 * list->count() + 12);
    // Below the line, or above it where the screen ends first.
    QPoint at = mapToGlobal(rect().bottomLeft());
    // If the window would run past the bottom of the screen's available area, it goes above the
    // button instead, two more line spacings higher.
    if (const QScreen* shown = screen();
        shown && at.y() + window->height() > shown->availableGeometry().bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - window->height() - metrics.lineSpacing() * 2);
    window->move(at);
    // Kept so the next click can replace the window and findingsWindow() can return it; the
    // pointer turns null once the window closes and deletes itself.
    list_ = window;
    window->show();
    window->activateWindow();
    list->setFocus();
}

QWidget* MatchCheckLine::findingsWindow() const {
    return list_;
}
