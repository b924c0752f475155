/*
 * Holds one bot's name, looks and traits as plain values; the defaulted == compares every field.
 */
#pragma once

#include <QString>

// One bot of eraser\bots.cfg.
struct BotRecord {
    QString Name;
    QString Model;
    QString Skin;
    qint16 Accuracy = 0;
    qint16 Agressiveness = 0;
    qint16 CombatSkills = 0;
    qint16 FaveWeapon = 0;
    qint16 QuadFreak = 0;
    qint16 Camper = 0;
    qint16 Ping = 0;

    bool operator==(const BotRecord&) const = default;
};
