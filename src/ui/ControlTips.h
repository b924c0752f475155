#pragma once

#include <QString>

// The tool tip of the control named `controlName`: what it does in the game, in plain words. Empty for
// captions, frames and labels, which explain nothing themselves.
QString controlTip(const QString& controlName);
