/*
 * Implements two Dialogs back ends that never open a window. RecordingDialogs appends every call
 * to `calls`, then takes the next scripted answer from the front of its queue. When a queue is
 * empty it falls back to No, empty text or -1. Its query methods filter the recorded list by kind.
 * ConsoleDialogs prints "title: text" to standard error and returns the same fallbacks at once,
 * without reading input.
 */
#include "Dialogs.h"

#include <cstdio>

void RecordingDialogs::message(const QString& text, const QString& title, MessageIcon icon) {
    calls.append({Kind::Message, text, title, icon, {}});
}

bool RecordingDialogs::question(const QString& text, const QString& title, MessageIcon icon,
                                DefaultAnswer preferred) {
    calls.append({Kind::Question, text, title, icon, {}, preferred});
    // takeFirst consumes each answer, so answers {true, false} give Yes, then No, then No from the
    // fallback.
    return answers.isEmpty() ? false : answers.takeFirst();
}

QString RecordingDialogs::input(const QString& prompt, const QString& title, const QString& defaultText) {
    calls.append({Kind::Input, prompt, title, MessageIcon::None, defaultText});
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

int RecordingDialogs::choose(const QString& prompt, const QString& title, const QStringList& items) {
    // With items {"A", "B"}, defaultText records "A\nB".
    calls.append({Kind::Choice, prompt, title, MessageIcon::None, items.join(QLatin1Char('\n'))});
    return choices.isEmpty() ? -1 : choices.takeFirst();
}

QString RecordingDialogs::chooseProgram(const QString& title, const QString& folder) {
    // A program call keeps the starting folder in defaultText and leaves text empty.
    calls.append({Kind::Program, {}, title, MessageIcon::None, folder});
    return programs.isEmpty() ? QString() : programs.takeFirst();
}

void RecordingDialogs::beep() {
    calls.append({Kind::Beep, {}, {}, MessageIcon::None, {}});
}

// Returns copies of the matching calls in the order they were made.
static QList<RecordingDialogs::Call> callsOfKind(const QList<RecordingDialogs::Call>& calls,
                                                 RecordingDialogs::Kind kind) {
    QList<RecordingDialogs::Call> out;
    for (const auto& c : calls)
        if (c.kind == kind)
            out.append(c);
    return out;
}

QList<RecordingDialogs::Call> RecordingDialogs::messages() const {
    return callsOfKind(calls, Kind::Message);
}
QList<RecordingDialogs::Call> RecordingDialogs::questions() const {
    return callsOfKind(calls, Kind::Question);
}
int RecordingDialogs::beeps() const {
    return int(callsOfKind(calls, Kind::Beep).size());
}

void ConsoleDialogs::message(const QString& text, const QString& title, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

bool ConsoleDialogs::question(const QString& text, const QString& title, MessageIcon, DefaultAnswer) {
    // Answers No whatever `preferred` says.
    std::fprintf(stderr, "%s: %s (answered No)\n", qPrintable(title), qPrintable(text));
    return false;
}

QString ConsoleDialogs::input(const QString& prompt, const QString& title, const QString&) {
    std::fprintf(stderr, "%s: %s (cancelled)\n", qPrintable(title), qPrintable(prompt));
    return {};
}

int ConsoleDialogs::choose(const QString& prompt, const QString& title, const QStringList&) {
    std::fprintf(stderr, "%s: %s (cancelled)\n", qPrintable(title), qPrintable(prompt));
    return -1;
}
