/*
 * Builds the About box in code: the program picture beside the title, the version and the
 * supported bots, then centred contact lines, a white rule, the disclaimer and the OK button. The
 * colours are set by hand, and the size is fixed to what the layout asks for. The box is centred
 * on its screen. Escape and OK both end in accept, which closes the box and, with delete-on-close
 * set, deletes it.
 */
#include "AboutForm.h"

#include "Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Plain text, so a caption holding "<" or "&" shows exactly as written; the object name lets each
// label be found by name.
static QLabel* text(const char* name, const QString& caption) {
    auto* label = new QLabel(caption);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// With the customize hint only the title hint is kept, so the title bar shows no close, minimise
// or maximise buttons and OK is the way out.
AboutForm::AboutForm() : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("About_Form"));
    setWindowTitle(QStringLiteral("About Skarnhold"));
    setWindowIcon(programIcon());
    // Closing deletes the form, so a caller must not use its pointer once OK has been pressed.
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window would not keep the program running; this one does until its OK is pressed.
    setAttribute(Qt::WA_QuitOnClose, true);
    setModal(false);

    // Light grey on black whatever the desktop's colours; the OK button keeps the desktop's own.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* picIcon = new QLabel;
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programPicture(64));
    picIcon->setFixedSize(64, 64);
    picIcon->setAccessibleName(QStringLiteral("Skarnhold"));

    QLabel* lblTitle = text("lblTitle", QStringLiteral("Skarnhold"));
    // If the Tahoma font is missing, Qt substitutes another font at the same 10.2 points.
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(10.2);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    lblTitle->setFont(titleFont);
    auto* titleRow = new QHBoxLayout;
    // No spacing, so the title and the caption after it read as one line; that caption begins with
    // its own space.
    titleRow->setSpacing(0);
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(text("FrontEnd_Label", QStringLiteral(" - Front End for Quake2 Bots")));
    titleRow->addStretch();

    auto* botsRow = new QHBoxLayout;
    botsRow->addWidget(text("lblDescription", QStringLiteral("Bots currently supported:")));
    botsRow->addWidget(text("SupportedBots_Label", QStringLiteral("Eraser Bot (Quake 2 add-on)")));
    botsRow->addStretch();

    auto* heading = new QVBoxLayout;
    heading->addLayout(titleRow);
    heading->addWidget(text("lblVersion", QStringLiteral("Version: 1.06")));
    heading->addLayout(botsRow);

    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(heading, 1);

    auto* contact = new QVBoxLayout;
    contact->setSpacing(2);
    for (QLabel* label :
         {text("Comment_Label", QStringLiteral("Please send any bug reports or comments to:")),
          text("Label1", QStringLiteral("the Skarnhold issue tracker")),
          text("Label2", QStringLiteral("the Skarnhold project page"))}) {
        label->setAlignment(Qt::AlignCenter);
        contact->addWidget(label);
    }

    // A 2-pixel-high plain widget filled white serves as the rule; without auto-fill its Window
    // colour would not be painted.
    auto* line1 = new QWidget;
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFixedHeight(2);
    QPalette white = line1->palette();
    white.setColor(QPalette::Window, Qt::white);
    line1->setPalette(white);
    line1->setAutoFillBackground(true);

    QLabel* lblDisclaimer =
        text("lblDisclaimer",
             QStringLiteral("Skarnhold is not made or endorsed by the makers of Quake 2 or of the "
                            "Eraser Bot.\nUse it at your own risk."));
    cmdOK_ = new QPushButton(QStringLiteral("OK"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    // At least five times the width of its own caption, so the button does not shrink to fit the
    // short "OK".
    cmdOK_->setMinimumWidth(cmdOK_->fontMetrics().horizontalAdvance(QStringLiteral("OK")) * 5);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addSpacing(12);
    bottom->addWidget(cmdOK_, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(contact);
    layout->addSpacing(10);
    layout->addWidget(line1);
    layout->addLayout(bottom);
    cmdOK_->setFocus();

    // Sizing first makes rect() final, so the move puts the box's centre on the centre of the
    // screen's free area.
    adjustSize();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void AboutForm::reject() {
    // Clicking OK emits clicked, which runs accept, so Escape closes the box the same way OK does.
    cmdOK_->click();
}
