/*
 * Builds the main window's tab pages from the form's controls. Binding creates each control's
 * widget, and each constructor arranges those widgets in frames, grids and columns. The local
 * helpers add label-and-field rows, stacks of option buttons and map gallery buttons, and
 * fitCharacters sets a field's width to a number of characters. Some pages add their own widgets:
 * a folder hint, a map preview, the skin icon view, a chat placeholder and an "add found maps"
 * button. Observers attached to form controls check a QPointer first, because the controls can
 * outlive the page's widgets.
 */
#include "TabPages.h"

#include "Binders.h"
#include "Chat_Phrases.h"
#include "ControlWidgets.h"
#include "FileSystem.h"
#include "Game_Directory.h"
#include "MapGallery.h"
#include "Map_Gallery.h"
#include "SkinIcons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

// The text width is the larger of the average-character estimate and the real width of that many
// zeros. Room for two more average characters and 8 pixels is added. With an average width of 7
// and zeros 7 wide, 3 characters give 21 + 14 + 8 = 43 pixels.
void fitCharacters(QWidget* box, int characters) {
    const QFontMetrics metrics = box->fontMetrics();
    const int text = std::max(metrics.averageCharWidth() * characters,
                              metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))));
    box->setFixedWidth(text + metrics.averageCharWidth() * 2 + 8);
}

namespace {

QVBoxLayout* column(QWidget* parent = nullptr) {
    // Given a parent, the layout is installed on that widget. Without one, the caller must nest
    // it.
    return new QVBoxLayout(parent);
}

// A group of option buttons under each other, in a frame's layout.
void addOptions(QBoxLayout* layout, std::initializer_list<QWidget*> options) {
    for (QWidget* option : options)
        layout->addWidget(option);
}

// Rows of a label and its field in a two-column grid.
void addRow(Binding& b, QGridLayout* grid, Label& label, QWidget* field, Qt::Alignment fieldAlign = {}) {
    // rowCount() is the row after those already in use, so each call adds its row below the
    // previous one.
    const int row = grid->rowCount();
    grid->addWidget(b.labelFor(label, field), row, 0);
    grid->addWidget(field, row, 1, fieldAlign);
}

// Opens the map gallery; beside the map lists, below their own buttons.
QPushButton* galleryButton() {
    auto* button = new QPushButton(QStringLiteral("Map Gallery..."));
    button->setObjectName(QStringLiteral("MapGallery_Com"));
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [button] { Open_Map_Gallery(button); });
    return button;
}

// Catalogues the maps the game folder holds that the catalogues lack, and says what was done.
void addFoundMaps(QWidget* page, Main_Form& form) {
    Map_Finder own;
    // When the page finds a map library, that library's list is used. Otherwise a fresh Map_Finder
    // scans the host path of the chosen game folder.
    MapLibrary* library = MapLibrary::of(page);
    // A copy: the lists refilled after adding look the maps up again.
    const Game_Maps found = library ? library->maps() : own.find(form.fs.hostPath(form.Dir1.path()));
    const Added_Maps added = Add_Found_Maps(form, found.maps);
    // With 12 maps found, 5 added and 7 already known, this reads "5 of the 12 maps in <folder>
    // added to the catalogues; 7 were there already."
    QString text = QStringLiteral("%1 of the %2 maps in %3 added to the catalogues; %4 were there already.")
                       .arg(added.added)
                       .arg(found.maps.size())
                       .arg(form.Dir1.path())
                       .arg(added.known);
    if (!added.refused.isEmpty())
        text += QStringLiteral("\nNot added, since the add-on would misread their codes in maps.txt: ") +
                added.refused.join(QStringLiteral(", "));
    if (!added.status.ok())
        text += QLatin1Char('\n') + added.status.error();
    QMessageBox::information(page, QStringLiteral("Add the maps of this game folder"), text);
}

// A label above its field.
QVBoxLayout* labelled(Binding& b, Label& label, QWidget* field) {
    auto* layout = new QVBoxLayout;
    layout->addWidget(b.labelFor(label, field));
    // Stretch 1 gives the field the spare height, while the label keeps its natural height.
    layout->addWidget(field, 1);
    return layout;
}

} // namespace

QuakeConfigTab::QuakeConfigTab(Binding& b) {
    Main_Form& f = b.form();

    QGroupBox* directory = b.frame(f.Directory_Frame);
    QVBoxLayout* dirLayout = column(directory);
    dirLayout->addWidget(b.drive(f.Drive1, f.Directory_Frame.caption() + QStringLiteral(" drive")));
    dirLayout->addWidget(b.dir(f.Dir1, QStringLiteral("Game directory")), 1);
    // A single click only highlights a folder: say how to choose one while none holding the game is chosen.
    auto* hint = new QLabel(QStringLiteral("Double-click your Quake 2 folder, the one holding quake2.exe"));
    hint->setObjectName(QStringLiteral("DirHint_Label"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    dirLayout->addWidget(hint);
    auto showHint = [hint, &f] {
        // The hint shows only once the check label has text and the folder check fails, so a
        // folder that has not been checked yet shows no hint.
        hint->setVisible(!f.ExeFound_Label.caption().isEmpty() && !Game_Directory_Correct(f));
    };
    showHint();
    // The guard stops the observer from touching the hint after it is destroyed. showHint holds
    // the form by reference, so the form must outlive every call.
    f.ExeFound_Label.observe([guard = QPointer<QLabel>(hint), showHint] {
        if (guard)
            showHint();
    });
    QLabel* found = b.label(f.ExeFound_Label, QStringLiteral("Directory check"));
    found->setAlignment(Qt::AlignCenter);
    dirLayout->addWidget(found);

    QGroupBox* exec = b.frame(f.Exec_Frame);
    QVBoxLayout* execLayout = column(exec);
    auto* engineRow = new QHBoxLayout;
    QComboBox* engine = b.combo(f.Engine_Combo);
    engine->lineEdit()->setReadOnly(true); // a choice among the entries, never a typed name
    engineRow->addWidget(b.labelFor(f.Engine_Label, engine));
    engineRow->addWidget(engine, 1);
    engineRow->addWidget(b.button(f.EngineChoose_Com));
    execLayout->addLayout(engineRow);
    // Read out as the program it names, as the directory check is.
    QLabel* enginePath = b.label(f.EnginePath_Label, QStringLiteral("Engine program"));
    // The path can be selected and copied, but not edited.
    enginePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    execLayout->addWidget(enginePath);
    addOptions(execLayout, {b.option(f.ExeLaunch_Option), b.option(f.BatchLaunch_Option)});
    auto* batchFolder = new QVBoxLayout;
    batchFolder->addWidget(b.drive(f.Batch_Drive, QStringLiteral("Batch file drive")));
    batchFolder->addWidget(b.dir(f.Batch_Dir, QStringLiteral("Batch file directory")), 1);
    auto* batchRow = new QHBoxLayout;
    batchRow->addLayout(batchFolder, 1);
    batchRow->addWidget(b.files(f.Batch_File, QStringLiteral("Batch files")), 1);
    // The folder and file lists get stretch 3 against the batch text's 2, so they take three
    // fifths of the spare height.
    execLayout->addLayout(batchRow, 3);
    MemoEdit* batchText = b.memo(f.Batch_Text, QStringLiteral("Batch file content"));
    batchText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    batchText->viewport()->setBackgroundRole(QPalette::Button);
    batchText->setVisibleLines(5);
    execLayout->addWidget(batchText, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(directory, 2);
    // The directory frame takes two fifths of the spare width and the launch frame three fifths.
    layout->addWidget(exec, 3);
}

GameConfigTab::GameConfigTab(Binding& b) {
    Main_Form& f = b.form();

    QGroupBox* general = b.frame(f.General_Frame);
    auto* checks = new QVBoxLayout;
    for (CheckBox* box : {&f.UseVWep_Check, &f.DynaLearn_Check, &f.ClientInfo_Check, &f.ClientCommands_Check,
                          &f.BotChat_Check})
        checks->addWidget(b.check(*box));
    checks->addStretch();
    auto* limits = new QGridLayout;
    for (auto [label, box] :
         {std::pair{&f.TimeLimit_Label, &f.TimeLimit_Text}, std::pair{&f.FragLimit_Label, &f.FragLimit_Text},
          std::pair{&f.Lag_Label, &f.Lag_Text}}) {
        LineEdit* edit = b.line(*box);
        // Limit boxes are sized for three characters.
        fitCharacters(edit, 3);
        addRow(b, limits, *label, edit, Qt::AlignLeft);
    }
    // Under the limits, where the page has room: the check boxes' column sets the page's height.
    limits->addWidget(b.check(f.MatchReport_Check), limits->rowCount(), 0, 1, 2);
    // The next row gets stretch 1, so spare height collects there instead of spreading between the
    // limit rows.
    limits->setRowStretch(limits->rowCount(), 1);
    // Below the limits, where the page has room: the picture and facts of the map to play.
    limits->addWidget(new MapPreview(f), limits->rowCount(), 0, 1, limits->columnCount());
    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->addLayout(checks, 1);
    generalLayout->addSpacing(12);
    generalLayout->addLayout(limits);

    QGroupBox* map = b.frame(f.Map_Frame);
    QVBoxLayout* mapLayout = column(map);
    addOptions(mapLayout, {b.option(f.LMap_Option), b.option(f.SMap_Option)});
    mapLayout->addWidget(b.list(f.Map_List, f.Map_Frame.caption()), 1);

    QGroupBox* useBot = b.frame(f.UseBot_Frame);
    ListView* useBotList = b.list(f.UseBot_List, f.UseBot_Frame.caption());
    // The list is at least three text lines high, because its frame gets only 1 of 4 parts of the
    // column's spare height.
    useBotList->setMinimumHeight(useBotList->fontMetrics().lineSpacing() * 3);
    column(useBot)->addWidget(useBotList);

    auto* right = new QVBoxLayout;
    right->addWidget(map, 3);
    right->addWidget(useBot, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(general, 3);
    // The general frame takes three fifths of the width and the map and bot column two fifths.
    layout->addLayout(right, 2);
}

GameStyleTab::GameStyleTab(Binding& b) {
    Main_Form& f = b.form();

    QGroupBox* style = b.frame(f.Style_Frame);
    addOptions(column(style), {b.option(f.DM_Option), b.option(f.TP_Option), b.option(f.CTF_Option)});

    QGroupBox* generic = b.frame(f.Generic_Frame);
    auto* genericGrid = new QGridLayout(generic);
    addRow(b, genericGrid, f.BotSkill_Label, b.combo(f.BotSkill_Combo));
    addRow(b, genericGrid, f.FreeClients_Label, b.combo(f.FreeClients_Combo));

    QGroupBox* spawn = b.frame(f.Spawn_Frame);
    addOptions(column(spawn), {b.option(f.SpawnRandom_Option), b.option(f.SpawnSpecific_Option)});

    auto* left = new QVBoxLayout;
    left->addWidget(style);
    left->addWidget(generic);
    left->addWidget(spawn);
    // The stretch keeps the three frames packed at the top of the column.
    left->addStretch();

    QGroupBox* deathmatch = b.frame(f.Deathmatch_Frame);
    auto* dmLayout = new QHBoxLayout(deathmatch);
    QComboBox* dmNumber = b.combo(f.DMBotNum_Combo);
    auto* dmLeft = new QVBoxLayout;
    dmLeft->addWidget(b.labelFor(f.DMBotNum_Label, dmNumber));
    dmLeft->addWidget(dmNumber);
    dmLeft->addStretch();
    dmLayout->addLayout(dmLeft);
    // The spawn list takes the width to the right of the bot number.
    dmLayout->addLayout(labelled(b, f.DMSpawn_Label, b.list(f.DMSpawn_List)), 1);

    // Teamplay and capture the flag: a number beside its label on top, two lists side by side below.
    auto teamFrame = [&b](Frame& frame, Label& numberLabel, ComboBox& number, Label& leftLabel,
                          ListBox& leftList, Label& rightLabel, ListBox& rightList) {
        QGroupBox* box = b.frame(frame);
        QVBoxLayout* layout = column(box);
        auto* top = new QHBoxLayout;
        QComboBox* combo = b.combo(number);
        top->addWidget(b.labelFor(numberLabel, combo));
        top->addWidget(combo);
        top->addStretch();
        layout->addLayout(top);
        auto* lists = new QHBoxLayout;
        lists->addLayout(labelled(b, leftLabel, b.list(leftList)), 1);
        lists->addLayout(labelled(b, rightLabel, b.list(rightList)), 1);
        layout->addLayout(lists, 1);
        return box;
    };
    QGroupBox* teamplay = teamFrame(f.Teamplay_Frame, f.TPBotNum_Label, f.TPBotNum_Combo, f.JoinTeam_Label,
                                    f.JoinTeam_List, f.AddTeams_Label, f.AddTeams_List);
    QGroupBox* ctf = teamFrame(f.CTF_Frame, f.CTFBotNum_Label, f.CTFBotNum_Combo, f.RedTeam_Label,
                               f.RedTeam_List, f.BlueTeam_Label, f.BlueTeam_List);

    auto* stackHolder = new QWidget;
    auto* stack = new QStackedLayout(stackHolder);
    // Zero margins line each stacked frame up with the left column's frames.
    stack->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox* frame : {deathmatch, teamplay, ctf})
        stack->addWidget(frame);
    // The three frames share one area. Each pair given to b.stack links a frame control to its
    // page in the stack.
    b.stack(stack, {{&f.Deathmatch_Frame, deathmatch}, {&f.Teamplay_Frame, teamplay}, {&f.CTF_Frame, ctf}});

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(stackHolder, 1);
}

DeathmatchFlagsTab::DeathmatchFlagsTab(Binding& b) {
    Main_Form& f = b.form();
    QGroupBox* flags = b.frame(f.Flag_Frame);
    auto* grid = new QGridLayout(flags);
    grid->setHorizontalSpacing(24);
    constexpr int perColumn = 10;
    for (int i = 0; i < f.Flag_Check.size(); ++i)
        grid->addWidget(b.check(f.Flag_Check[i]), i % perColumn, i / perColumn);
    // Spare width goes to column 2 and spare height to row 10, below the tenth row of checks.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(perColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flags);
}

BotConfigTab::BotConfigTab(Binding& b) {
    Main_Form& f = b.form();

    QGroupBox* bots = b.frame(f.BotCfg_Frame);
    QVBoxLayout* botsLayout = column(bots);
    botsLayout->addWidget(b.list(f.BotCfg_List, f.BotCfg_Frame.caption()), 1);
    auto* botButtons = new QHBoxLayout;
    botButtons->addWidget(b.button(f.AddNewBot_Com));
    botButtons->addWidget(b.button(f.DeleteBot_Com));
    botsLayout->addLayout(botButtons);

    QGroupBox* settings = b.frame(f.BotSettings_Frame);
    auto* grid = new QGridLayout;
    // Kept so they can be handed to the icon view. Each stays null if the loop does not meet its
    // control.
    QComboBox* models = nullptr;
    QComboBox* skins = nullptr;
    for (auto [label, combo] :
         {std::pair{&f.Model_Label, &f.Model_Combo}, std::pair{&f.Skin_Label, &f.Skin_Combo},
          std::pair{&f.Accuracy_Label, &f.Accuracy_Combo},
          std::pair{&f.Agressiveness_Label, &f.Agressiveness_Combo},
          std::pair{&f.CombatSkills_Label, &f.CombatSkills_Combo},
          std::pair{&f.FaveWeapon_Label, &f.FaveWeapon_Combo}}) {
        QComboBox* widget = b.combo(*combo);
        widget->setMinimumContentsLength(14);
        addRow(b, grid, *label, widget);
        // Controls are matched by address, so only the form's own Model_Combo and Skin_Combo are
        // picked.
        if (combo == &f.Model_Combo)
            models = widget;
        else if (combo == &f.Skin_Combo)
            skins = widget;
    }
    LineEdit* ping = b.line(f.Ping_Text);
    fitCharacters(ping, 3);
    auto* pingRow = new QHBoxLayout;
    pingRow->addWidget(ping);
    pingRow->addWidget(b.label(f.PingHint_Label));
    pingRow->addStretch();
    const int row = grid->rowCount();
    // Ping is placed by hand rather than with addRow, because its field is a layout holding the
    // edit and its hint.
    grid->addWidget(b.labelFor(f.Ping_Label, ping), row, 0);
    grid->addLayout(pingRow, row, 1);
    // Column 1 takes the spare width, so the combos widen while the labels keep their width.
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(b.check(f.QuadFreak_Check));
    bottom->addWidget(b.check(f.Camper_Check));
    bottom->addStretch();
    bottom->addWidget(b.button(f.SaveCfg_Com));
    QVBoxLayout* settingsLayout = column(settings);
    settingsLayout->addLayout(grid);
    // In the room below the settings: the chosen skin's icon.
    settingsLayout->addWidget(new SkinIconView(f, models, skins), 0, Qt::AlignRight);
    // The stretch pushes the check boxes and the save button to the bottom of the frame.
    settingsLayout->addStretch();
    settingsLayout->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bots, 1);
    layout->addWidget(settings, 1);
}

ChatEditorTab::ChatEditorTab(Binding& b) {
    Main_Form& f = b.form();
    QLabel* source = b.label(f.ChatSource_Label);
    source->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(b.list(f.ChatCategory_List, QStringLiteral("Chat categories")), 1);
    auto* buttons = new QVBoxLayout;
    for (Button* button : {&f.AddChat_Com, &f.EditChat_Com, &f.DeleteChat_Com})
        buttons->addWidget(b.button(*button));
    buttons->addStretch();
    for (Button* button : {&f.OpenChat_Com, &f.ReloadChat_Com})
        buttons->addWidget(b.button(*button));
    top->addLayout(buttons);
    ListView* phrases = b.list(f.ChatItems_List, QStringLiteral("Chat phrases"));
    // An empty phrase list says how to fill it, or why it stays empty.
    auto hint = [guard = QPointer<ListView>(phrases), &f] {
        // The guard skips the update once the phrase list is destroyed.
        if (guard)
            guard->setPlaceholderText(Chat_Items_Hint(f));
    };
    hint();
    // The hint is recomputed whenever the phrase list or the category list reports a change.
    for (Control* control : std::initializer_list<Control*>{&f.ChatItems_List, &f.ChatCategory_List})
        control->observe(hint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addLayout(top, 1);
    // The phrase list takes two parts of the spare height, against one part for the categories and
    // their buttons.
    layout->addWidget(phrases, 2);
}

MapCycleTab::MapCycleTab(Binding& b) {
    Main_Form& f = b.form();
    auto* names = new QHBoxLayout;
    QRadioButton* longNames = b.option(f.CycleLongNames_Option);
    longNames->setLayoutDirection(Qt::RightToLeft); // its caption left of its button
    names->addWidget(longNames);
    names->addSpacing(24);
    names->addWidget(b.option(f.CycleShortNames_Option));
    names->addStretch();

    auto* lists = new QHBoxLayout;
    lists->addWidget(b.list(f.ExistingMaps_List, QStringLiteral("Existing maps")), 1);
    auto* buttons = new QVBoxLayout;
    for (Button* button : {&f.AddToEnd_Com, &f.InsertBefore_Com, &f.Remove_Com})
        buttons->addWidget(b.button(*button));
    buttons->addStretch();
    // The stretch above puts the gallery button at the bottom of the button column.
    buttons->addWidget(galleryButton());
    lists->addLayout(buttons);
    lists->addWidget(b.list(f.CycleMaps_List, QStringLiteral("Map cycle")), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(lists, 1);
}

AvailableMapsTab::AvailableMapsTab(Binding& b) {
    Main_Form& f = b.form();

    QGroupBox* current = b.frame(f.CurMaps_Frame);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(b.list(f.CurMaps_List, f.CurMaps_Frame.caption()), 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(b.button(f.Edit_Com));
    listButtons->addWidget(b.button(f.Delete_Com));
    listColumn->addLayout(listButtons);
    auto* viewColumn = new QVBoxLayout;
    addOptions(viewColumn, {b.option(f.ViewDMTP_Option), b.option(f.ViewCTF_Option)});
    viewColumn->addSpacing(12);
    // The reset button shows the style's standard reload picture.
    viewColumn->addWidget(b.pictureButton(f.ResetMaps_Com, style()->standardIcon(QStyle::SP_BrowserReload)));
    viewColumn->addStretch();
    viewColumn->addWidget(galleryButton());
    auto* addFound = new QPushButton(QStringLiteral("Add the maps of this game folder"));
    addFound->setObjectName(QStringLiteral("AddFoundMaps_Com"));
    // The page is passed so the map library is looked up from it and the report box is parented to
    // it.
    QObject::connect(addFound, &QPushButton::clicked, this, [this, &f] { addFoundMaps(this, f); });
    viewColumn->addWidget(addFound);
    auto* currentLayout = new QHBoxLayout(current);
    currentLayout->addLayout(listColumn, 1);
    currentLayout->addLayout(viewColumn);

    QGroupBox* add = b.frame(f.AddMap_Frame);
    auto* fields = new QGridLayout;
    LineEdit* code = b.line(f.MapCode_Text);
    // The map code field is 10 characters wide and the full name field 25.
    fitCharacters(code, 10);
    addRow(b, fields, f.MapCode_Label, code, Qt::AlignLeft);
    LineEdit* name = b.line(f.FullName_Text);
    fitCharacters(name, 25);
    addRow(b, fields, f.FullName_Label, name, Qt::AlignLeft);
    auto* addButtons = new QVBoxLayout;
    addButtons->addWidget(b.button(f.AddMap_Com));
    addButtons->addWidget(b.button(f.Cancel_Com));
    auto* addLayout = new QHBoxLayout(add);
    addLayout->addLayout(fields);
    addLayout->addStretch();
    addLayout->addLayout(addButtons);

    auto* layout = new QVBoxLayout(this);
    // The current-maps frame takes all spare height, and the add frame keeps its natural height.
    layout->addWidget(current, 1);
    layout->addWidget(add);
}
