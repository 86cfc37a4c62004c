#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// GIF output for hairstyle pictures. Qt reads GIF but cannot write it, so the
// writing goes through giflib. Hairstyles use white as their transparent
// background (the colour of the lower-left pixel), so the colour reduction keeps
// exact white exact and never turns any other colour into white.

// Reduces a picture to at most 256 colours and returns it as Format_Indexed8.
// Entry 0 of the colour table is always white (255, 255, 255); only pixels that
// are exactly white use it. A picture with at most 255 other colours keeps every
// colour exactly; more colours go through a median cut. Alpha is flattened onto
// white first. Deterministic: the same picture always gives the same bytes.
// A null picture gives a null picture.
QImage ReduceTo256Colours(const QImage& image);

// Encodes the picture as a single-frame, non-interlaced GIF (GIF87a), reducing
// it with ReduceTo256Colours unless it is already Format_Indexed8 (whose colour
// table must hold 1 .. 256 entries). Width and height must be 1 .. 65535.
// Returns the file's bytes, or empty bytes and the reason in *error.
QByteArray EncodeGif(const QImage& image, QString* error = nullptr);

// Writes the picture as EncodeGif encodes it. The file is written
// to a temporary file beside the target and renamed over it only when complete,
// so a failed write leaves no file behind and an existing file untouched.
// Returns false and sets *error (when given) to a text naming the file.
bool WriteGifFile(const QImage& image, const QString& path, QString* error = nullptr);

// Largest logical screen the GIF reader takes, in pixels.
inline constexpr qint64 MaxGifReadPixels = 64 * 1024 * 1024;

// Reads the first picture of GIF data with giflib, as Format_Indexed8 of the
// logical screen's size with the file's colour map. The picture must lie within
// the screen, and the screen hold at most maxPixels (and 16384 pixels a side);
// both are checked before memory is taken for them. Returns a null picture and
// sets *error on failure (not a GIF, damaged or cut-off data, sizes out of range).
QImage DecodeGif(const QByteArray& bytes, QString* error = nullptr, qint64 maxPixels = MaxGifReadPixels);

// DecodeGif of a file's content; *error names the file.
QImage ReadGifFile(const QString& path, QString* error = nullptr);
