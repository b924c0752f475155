/*
 * Shows one game log at a time in a dialog whose read-only, fixed-width text sits under a label
 * naming the file. The constructor builds the widgets and the wrap toggle once. showLog reads the
 * file again on every call, replaces the text with the log or an error message, scrolls to the end
 * and brings the dialog forward. openGameLogFolder is a free function, so menus can open the log
 * folder without making a viewer.
 */
#include "GameLogViewer.h"

#include "GameLog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

GameLogViewer::GameLogViewer(QWidget* parent)
    : QDialog(parent), file_(new QLabel), wrap_(new QCheckBox(QStringLiteral("&Wrap long lines"))),
      text_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("GameLog_Viewer"));
    file_->setObjectName(QStringLiteral("GameLogFile_Label"));
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_->setWordWrap(true);
    wrap_->setObjectName(QStringLiteral("GameLogWrap_Check"));
    wrap_->setChecked(true);
    text_->setObjectName(QStringLiteral("GameLog_Text"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping anywhere keeps a long path or command line readable without scrolling sideways.
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The toggle changes only the line wrap mode. The word wrap mode set above stays, so turning
    // wrapping back on returns to breaking anywhere.
    connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
        text_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setAccessibleName(QStringLiteral("Game log"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* folder = buttons->addButton(QStringLiteral("Open Log Folder"), QDialogButtonBox::ActionRole);
    // The dialog is passed as the parent, so a failure warning appears over the viewer.
    connect(folder, &QPushButton::clicked, this, [this] { openGameLogFolder(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(text_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(wrap_);
    bottom->addWidget(buttons, 1);
    layout->addLayout(bottom);
    // The size is in character units of the dialog's own font: about 110 average characters wide
    // and 32 lines tall, so it follows the font size.
    resize(fontMetrics().averageCharWidth() * 110, fontMetrics().lineSpacing() * 32);
}

void GameLogViewer::showLog(const QString& file) {
    setWindowTitle(QStringLiteral("Game Log - %1").arg(QDir::toNativeSeparators(file)));
    file_->setText(QStringLiteral("Showing %1").arg(QDir::toNativeSeparators(file)));
    const Result<QString> log = readGameLog(file);
    // When reading fails, the error message takes the place of the log, so the dialog still opens
    // and says why. That message uses the path as given, not the native form.
    text_->setPlainText(log ? log.value() : QStringLiteral("%1 cannot be read: %2").arg(file, log.error()));
    // The end of a log is where a failure shows.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    show();
    raise();
    activateWindow();
}

QString GameLogViewer::text() const {
    return text_->toPlainText();
}

void openGameLogFolder(QWidget* parent) {
    const QString folder = gameLogFolder(QProcessEnvironment::systemEnvironment());
    // mkpath also succeeds when the folder already exists. Opening is tried only after it
    // succeeds, and either failure gives the same warning naming the folder.
    if (!QDir().mkpath(folder) || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        QMessageBox::warning(parent, QStringLiteral("Open Log Folder"),
                             QStringLiteral("The log folder %1 could not be opened.").arg(folder));
}
