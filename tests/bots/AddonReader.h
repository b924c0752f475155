#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdlib>

// bots.cfg as the add-on itself takes it: the lines of a section split into tokens at blanks and tabs,
// "#" comment lines skipped, strings between double quotes, numbers read with C's %i (strtol base 0).
// Written apart from the program's own reader so that each checks the other.
struct AddonBot {
    QString name;
    QString modelSkin;
    QList<long> numbers;
    bool operator==(const AddonBot&) const = default;
};

struct AddonView {
    QList<AddonBot> bots;
    QStringList teams;
    QStringList viewWeapons;
    QString error; // the first token the add-on could not take, "" when it took the whole file
};

inline AddonView readAsAddon(const QByteArray& bytes) {
    AddonView view;
    const auto fail = [&view](const QString& what) {
        if (view.error.isEmpty())
            view.error = what;
    };
    const auto unquote = [&fail](const QByteArray& token) {
        if (token.size() < 2 || !token.startsWith('"') || !token.endsWith('"')) {
            fail(QStringLiteral("not a string: ") + QString::fromLatin1(token));
            return QString();
        }
        return QString::fromLatin1(token.mid(1, token.size() - 2));
    };
    enum { None, Bots, Teams, ViewWeapons } section = None;
    QList<QByteArray> botTokens;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed == "[bots]" || trimmed == "[teams]" || trimmed == "[view weapons]") {
            section = trimmed == "[bots]" ? Bots : trimmed == "[teams]" ? Teams : ViewWeapons;
            continue;
        }
        QList<QByteArray> tokens = line.simplified().split(' ');
        if (section == Bots)
            botTokens += tokens;
        else if (section == Teams)
            view.teams.append(unquote(tokens.first()));
        else if (section == ViewWeapons)
            for (const QByteArray& token : tokens)
                view.viewWeapons.append(unquote(token));
    }
    if (botTokens.size() % 9 != 0)
        fail(QStringLiteral("%1 bot tokens").arg(botTokens.size()));
    for (qsizetype i = 0; i + 9 <= botTokens.size(); i += 9) {
        AddonBot bot;
        bot.name = unquote(botTokens[i]);
        bot.modelSkin = unquote(botTokens[i + 1]);
        for (int n = 0; n < 7; ++n) {
            const QByteArray token = botTokens[i + 2 + n];
            char* end = nullptr;
            const long value = std::strtol(token.constData(), &end, 0);
            if (token.isEmpty() || *end != '\0')
                fail(QStringLiteral("not a number: ") + QString::fromLatin1(token));
            bot.numbers.append(value);
        }
        view.bots.append(bot);
    }
    return view;
}
