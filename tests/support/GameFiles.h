#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

// A pak file as the game's tools write one: the header, the files' bytes, then the directory of 64-byte
// entries.
inline QByteArray makePakOf(const QList<QPair<QByteArray, QByteArray>>& files) {
    QByteArray data;
    QByteArray directory;
    for (const auto& [name, content] : files) {
        QByteArray entry = name.leftJustified(56, '\0', true);
        char numbers[8];
        qToLittleEndian<qint32>(qint32(12 + data.size()), numbers);
        qToLittleEndian<qint32>(qint32(content.size()), numbers + 4);
        entry.append(numbers, 8);
        directory += entry;
        data += content;
    }
    QByteArray header("PACK");
    char numbers[8];
    qToLittleEndian<qint32>(qint32(12 + data.size()), numbers);
    qToLittleEndian<qint32>(qint32(directory.size()), numbers + 4);
    header.append(numbers, 8);
    return header + data + directory;
}

// A pak of files that each hold "data".
inline QByteArray makePak(const QList<QByteArray>& names) {
    QList<QPair<QByteArray, QByteArray>> files;
    for (const QByteArray& name : names)
        files.append({name, QByteArray("data")});
    return makePakOf(files);
}

// The start of a Windows program built for `machine` (0x14c for 32-bit x86, 0x8664 for 64-bit).
inline QByteArray makeProgram(quint16 machine) {
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    qToLittleEndian<quint32>(64, bytes.data() + 60);
    bytes += QByteArray("PE\0\0", 4);
    char field[2];
    qToLittleEndian<quint16>(machine, field);
    bytes.append(field, 2);
    return bytes + QByteArray(200, '\0');
}
