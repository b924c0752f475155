/*
 * Decodes the game's 8-bit PCX pictures into colour indices and a palette. Decode_Pcx checks the
 * header fields and takes the palette from the last 769 bytes. It expands the run-length data into
 * padded lines of bytesPerLine bytes each, then keeps the first width bytes of every line. Each
 * failure returns an image with only its error set.
 */
#include "Pcx_Image.h"

#include <QtEndian>

namespace {

constexpr int HeaderSize = 128;
constexpr int PaletteSize = 769;

Pcx_Image failed(const QString& why) {
    Pcx_Image image;
    image.error = why;
    return image;
}

} // namespace

Pcx_Image Decode_Pcx(const QByteArray& bytes) {
    if (bytes.size() < HeaderSize + PaletteSize)
        return failed(QStringLiteral("is cut short: it is too small for a PCX picture"));
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (data[0] != 0x0a)
        return failed(QStringLiteral("is not a PCX picture"));
    // Bytes 1, 2, 3 and 65 are the version, encoding, bits per pixel and plane count.
    if (data[1] != 5 || data[2] != 1 || data[3] != 8 || data[65] != 1)
        return failed(QStringLiteral("is not an 8-bit PCX picture with a palette"));
    const int xMin = qFromLittleEndian<quint16>(data + 4);
    const int yMin = qFromLittleEndian<quint16>(data + 6);
    const int xMax = qFromLittleEndian<quint16>(data + 8);
    const int yMax = qFromLittleEndian<quint16>(data + 10);
    const int bytesPerLine = qFromLittleEndian<quint16>(data + 66);
    // The bounds are inclusive: xMin 0 and xMax 319 give width 320. A max below its min gives a
    // size under 1, which is rejected below.
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    if (width < 1 || height < 1 || width > MaxPcxSide || height > MaxPcxSide || bytesPerLine < width)
        return failed(QStringLiteral("is damaged: its size does not hold together"));
    // The palette begins 769 bytes from the end with its 0x0C marker, so pixel data may not reach
    // it.
    const qsizetype paletteAt = bytes.size() - PaletteSize;
    if (data[paletteAt] != 0x0c)
        return failed(QStringLiteral("has no 256-colour palette at its end"));

    Pcx_Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < 256; ++i) {
        const uchar* rgb = data + paletteAt + 1 + i * 3;
        // Packed as 0xffRRGGBB: red 255, green 128 and blue 0 give 0xffff8000.
        image.palette[i] = 0xff000000u | (quint32(rgb[0]) << 16) | (quint32(rgb[1]) << 8) | rgb[2];
    }
    // A run may carry on into the next line, as the game's writer lets it.
    const qsizetype total = qsizetype(bytesPerLine) * height;
    QByteArray lines(total, '\0');
    qsizetype out = 0;
    qsizetype in = HeaderSize;
    while (out < total) {
        if (in >= paletteAt)
            return failed(QStringLiteral("is cut short: its pixels end early"));
        uchar value = data[in++];
        qsizetype run = 1;
        // When the top two bits are set, the low six bits are a count from 0 to 63 and the next
        // byte is the value: 0xC3 0x07 writes three 7s. A count of 0 writes nothing.
        if ((value & 0xc0) == 0xc0) {
            run = value & 0x3f;
            if (in >= paletteAt)
                return failed(QStringLiteral("is cut short: its pixels end early"));
            value = data[in++];
        }
        // A run that goes past the last line is cut off at total.
        for (; run > 0 && out < total; --run)
            lines[out++] = char(value);
    }
    image.pixels.resize(qsizetype(width) * height);
    // Drops the padding between width and bytesPerLine on each row.
    for (int y = 0; y < height; ++y)
        std::copy_n(lines.constData() + qsizetype(y) * bytesPerLine, width,
                    image.pixels.data() + qsizetype(y) * width);
    return image;
}
