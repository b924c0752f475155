#include "GameLogViewer.h"

#include "GameLog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

GameLogViewer::GameLogViewer(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("GameLog_Viewer"));
    text_->setObjectName(QStringLiteral("GameLog_Text"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setAccessibleName(QStringLiteral("Game log"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* folder = buttons->addButton(QStringLiteral("Open Log Folder"), QDialogButtonBox::ActionRole);
    connect(folder, &QPushButton::clicked, this, [this] { openGameLogFolder(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(buttons);
    resize(fontMetrics().averageCharWidth() * 110, fontMetrics().lineSpacing() * 32);
}

void GameLogViewer::showLog(const QString& file) {
    setWindowTitle(QStringLiteral("Game Log - %1").arg(QDir::toNativeSeparators(file)));
    const Result<QString> log = readGameLog(file);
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
    if (!QDir().mkpath(folder) || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        QMessageBox::warning(parent, QStringLiteral("Open Log Folder"),
                             QStringLiteral("The log folder %1 could not be opened.").arg(folder));
}
