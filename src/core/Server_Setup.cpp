/*
 * Turns stored server texts back into a play mode, player count and port, each falling back to its
 * default when the text is out of range.
 */
#include "Server_Setup.h"

namespace {

int numberIn(const QString& text, int least, int most, int defaultValue) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Blanks around the digits are allowed, so " 3 " reads as 3; "3x" or 70 humans gives the
    // default, 2.
    return ok && value >= least && value <= most ? value : defaultValue;
}

} // namespace

Play_Mode Play_Mode_From(const QString& text) {
    return Play_Mode(numberIn(text, 0, 2, 0));
}

int Server_Humans_From(const QString& text) {
    // The engine's client table has 256 places at most.
    return numberIn(text, 1, 64, 2);
}

int Server_Port_From(const QString& text) {
    return numberIn(text, 1, 65535, 27910);
}
