#pragma once

#include <QWidget>

class Binding;

// The eight pages of the window: layout and binding only; the behaviour is the form's.
class QuakeConfigTab : public QWidget {
public:
    explicit QuakeConfigTab(Binding& b);
};

class GameConfigTab : public QWidget {
public:
    explicit GameConfigTab(Binding& b);
};

class GameStyleTab : public QWidget {
public:
    explicit GameStyleTab(Binding& b);
};

class DeathmatchFlagsTab : public QWidget {
public:
    explicit DeathmatchFlagsTab(Binding& b);
};

class BotConfigTab : public QWidget {
public:
    explicit BotConfigTab(Binding& b);
};

class ChatEditorTab : public QWidget {
public:
    explicit ChatEditorTab(Binding& b);
};

class MapCycleTab : public QWidget {
public:
    explicit MapCycleTab(Binding& b);
};

class AvailableMapsTab : public QWidget {
public:
    explicit AvailableMapsTab(Binding& b);
};

// Fixes a text box's width to `characters` average characters, in the box's own font.
void fitCharacters(QWidget* box, int characters);
