#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The game's 8-bit PCX pictures (levelshots, skin icons): a 128-byte header, run-length coded colour
// indices, and a 256-colour palette in the last 769 bytes (a 0x0C byte, then red, green, blue each).
struct Pcx_Image {
    QString error; // why the bytes are no picture we read; empty when they are
    int width = 0;
    int height = 0;
    QByteArray pixels;                  // width * height colour indices, row after row
    std::array<quint32, 256> palette{}; // 0xffRRGGBB
};

// The largest side we read: the game's pictures are a few hundred pixels wide.
constexpr int MaxPcxSide = 4096;

// Decodes only the form the game writes and reads (version 5, run-length coding, 8 bits, one plane, a
// palette at the end); anything else, or data that ends early, is an error, never a read past the bytes.
Pcx_Image Decode_Pcx(const QByteArray& bytes);
