/*
 * Keeps a picture in its own 64-byte-aligned, zeroed buffer laid out as rows padded to four bytes,
 * with a pointer to the start of each row, a 256-entry-or-larger colour table for depths up to 8
 * bits and channel masks for 16 and 32 bits. Allocate sets up the layout; LoadFromBitmapHandle
 * fills it from a QImage as a top-down picture; ToImage, WrapMemory and DrawTo hand it back to Qt.
 * WrapMemory shares the buffer instead of copying it, so its image is valid only until the next
 * Allocate, Release or destruction. A negative height marks a top-down picture, and the row count
 * is its absolute value.
 */
#include "imaging/FastDib.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// Aligned new and aligned delete must use this same value, or the free does not match the
// allocation.
constexpr std::size_t kAlignment = 64;

bool KnownDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

std::uint8_t* AllocatePixels(std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(::operator new(size, std::align_val_t(kAlignment)));
    // Zeroing leaves the padding bytes and a new picture at zero, which is black or colour index
    // 0.
    std::memset(p, 0, size);
    return p;
}

void FreePixels(std::uint8_t* p) {
    if (p)
        ::operator delete(p, std::align_val_t(kAlignment));
}

QRgb ToQRgb(const TRgbQuad& q) {
    return qRgb(q.Red, q.Green, q.Blue);
}

TRgbQuad FromQRgb(QRgb c) {
    return TRgbQuad{std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)), 0};
}

int LowBit(std::uint32_t m) {
    // __builtin_ctz is undefined for zero, so an empty mask gives 0 here.
    return m ? __builtin_ctz(m) : 0;
}
int BitCount(std::uint32_t m) {
    return __builtin_popcount(m);
}

// A field of 1..8 bits widened to 8 bits by repeating its bits.
std::uint8_t WidenField(std::uint32_t pixel, std::uint32_t mask) {
    if (!mask)
        return 0;
    const int n = BitCount(mask);
    std::uint32_t v = (pixel & mask) >> LowBit(mask);
    if (n >= 8)
        return std::uint8_t(v >> (n - 8));
    std::uint32_t r = 0;
    int bits = 0;
    while (bits < 8) {
        r = (r << n) | v;
        bits += n;
    }
    return std::uint8_t(r >> (bits - 8));
}

} // namespace

TFastDIB::TFastDIB(const TFastDIB& other) {
    CopyFrom(other);
}

TFastDIB& TFastDIB::operator=(const TFastDIB& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

TFastDIB::TFastDIB(TFastDIB&& other) noexcept {
    *this = std::move(other);
}

TFastDIB& TFastDIB::operator=(TFastDIB&& other) noexcept {
    if (this == &other)
        return *this;
    FreePixels(m_pixels);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_rows = std::exchange(other.m_rows, 0);
    m_bitsPerPixel = std::exchange(other.m_bitsPerPixel, 0);
    m_rowStride = std::exchange(other.m_rowStride, 0);
    m_rowPadding = std::exchange(other.m_rowPadding, 0);
    m_dataSize = std::exchange(other.m_dataSize, 0);
    m_pixels = std::exchange(other.m_pixels, nullptr);
    m_rowStarts = std::move(other.m_rowStarts);
    other.m_rowStarts.clear();
    // The colour table is copied, not cleared, so the moved-from object keeps its table.
    m_colorTable = other.m_colorTable;
    m_channelMasks = std::exchange(other.m_channelMasks, TChannelMasks{});
    return *this;
}

TFastDIB::~TFastDIB() {
    FreePixels(m_pixels);
}

void TFastDIB::CopyFrom(const TFastDIB& other) {
    // Release keeps the colour table, so it is overwritten here even when the source holds no
    // pixels.
    Release();
    m_colorTable = other.m_colorTable;
    if (other.m_bitsPerPixel == 0)
        return;
    // Passing other.m_height with its sign keeps the copy's row order the same as the source's.
    Allocate(other.m_width, other.m_height, other.m_bitsPerPixel, other.m_channelMasks);
    if (m_dataSize)
        std::memcpy(m_pixels, other.m_pixels, std::size_t(m_dataSize));
}

void TFastDIB::Release() {
    FreePixels(m_pixels);
    m_pixels = nullptr;
    m_rowStarts.clear();
    m_width = m_height = m_rows = 0;
    m_bitsPerPixel = 0;
    m_rowStride = m_rowPadding = m_dataSize = 0;
    m_channelMasks = {};
}

int TFastDIB::ScreenBitsPerPixel() {
    // primaryScreen needs a GUI application, so without one, or without a screen, the depth falls
    // back to 32.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int depth = screen->depth();
            if (depth == 16 || depth == 24 || depth == 32)
                return depth;
        }
    }
    return 32;
}

TChannelMasks TFastDIB::DefaultMasks(int BitsPerPixel) {
    // 5 bits each of red, green and blue; the 32-bit masks are 8 bits each with the top byte
    // unused.
    if (BitsPerPixel == 16)
        return {0x7C00, 0x03E0, 0x001F};
    if (BitsPerPixel == 32)
        return {0xFF0000, 0x00FF00, 0x0000FF};
    return {};
}

bool TFastDIB::Allocate(int Width, int Height, int BitsPerPixel) {
    // A depth of 0 means the screen's depth.
    const int bpp = BitsPerPixel == 0 ? ScreenBitsPerPixel() : BitsPerPixel;
    return Allocate(Width, Height, bpp, DefaultMasks(bpp));
}

bool TFastDIB::Allocate(int Width, int Height, int BitsPerPixel, const TChannelMasks& Masks) {
    const int bpp = BitsPerPixel == 0 ? ScreenBitsPerPixel() : BitsPerPixel;
    // Masks are kept only for 16 and 32 bits and zeroed otherwise, so that the reuse check below
    // compares like with like.
    const TChannelMasks masks = (bpp == 16 || bpp == 32) ? Masks : TChannelMasks{};
    // The same shape keeps the existing buffer and its old pixels. A zero-sized picture has no
    // buffer, so it always passes through Release.
    if (m_pixels && Width == m_width && Height == m_height && bpp == m_bitsPerPixel &&
        masks == m_channelMasks)
        return true;

    Release();
    // Height may be INT_MIN, whose absolute value does not fit in an int.
    const std::int64_t rows = Height < 0 ? -std::int64_t(Height) : std::int64_t(Height);
    // On failure the object is left released and empty.
    if (Width < 0 || !KnownDepth(bpp) || rows > std::numeric_limits<int>::max())
        return false;
    // Each row is rounded up to a whole number of 32-bit words. For example, 10 pixels at 24 bits
    // need 240 bits, which rounds to 8 words or 32 bytes; the padding is 32 minus 30 = 2 bytes.
    const std::int64_t stride = ((std::int64_t(Width) * bpp + 31) / 32) * 4;
    const std::int64_t size = stride * rows;
    if (size > std::numeric_limits<int>::max())
        return false;

    m_width = Width;
    m_height = Height;
    m_rows = int(rows);
    m_bitsPerPixel = std::uint16_t(bpp);
    m_rowStride = int(stride);
    m_rowPadding = int(stride - (std::int64_t(Width) * bpp + 7) / 8);
    m_dataSize = int(size);
    m_channelMasks = masks;
    if (size > 0) {
        m_pixels = AllocatePixels(std::size_t(size));
        m_rowStarts.resize(std::size_t(m_rows));
        for (int i = 0; i < m_rows; ++i)
            m_rowStarts[std::size_t(i)] = m_pixels + std::size_t(i) * std::size_t(m_rowStride);
    } else {
        // With zero width there are still row entries, but they point nowhere.
        m_rowStarts.assign(std::size_t(m_rows), nullptr);
    }
    return true;
}

void TFastDIB::LoadFromBitmapHandle(const QImage& Handle) {
    if (Handle.isNull()) {
        Release();
        return;
    }
    QImage src = Handle;
    int bpp = 0;
    TChannelMasks masks;
    bool swapRedBlue = false;
    switch (src.format()) {
    case QImage::Format_MonoLSB:
        // Converting MonoLSB to Mono puts the first pixel in each byte's high bit, which is the
        // only 1-bit order this buffer keeps.
        src = src.convertToFormat(QImage::Format_Mono);
        [[fallthrough]];
    case QImage::Format_Mono:
        bpp = 1;
        break;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        bpp = 8;
        break;
    case QImage::Format_RGB16:
        bpp = 16;
        // Qt's RGB16 is 5-6-5, unlike the 5-5-5 defaults.
        masks = {0xF800, 0x07E0, 0x001F};
        break;
    case QImage::Format_RGB555:
        bpp = 16;
        masks = DefaultMasks(16);
        break;
    case QImage::Format_BGR888:
        bpp = 24;
        break;
    case QImage::Format_RGB888:
        bpp = 24;
        // Qt's RGB888 stores bytes as R, G, B, while this buffer keeps 24-bit pixels as B, G, R,
        // so each pixel is swapped while copying.
        swapRedBlue = true;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        bpp = 32;
        masks = DefaultMasks(32);
        break;
    default: {
        // Any other format is converted to the screen's depth, using the Qt format whose layout
        // matches the default masks.
        bpp = ScreenBitsPerPixel();
        const QImage::Format target = bpp == 16   ? QImage::Format_RGB555
                                      : bpp == 24 ? QImage::Format_BGR888
                                                  : QImage::Format_RGB32;
        src = src.convertToFormat(target);
        masks = DefaultMasks(bpp);
        break;
    }
    }

    // The negated height makes the picture top-down, so source row y is stored at row y.
    if (!Allocate(src.width(), -src.height(), bpp, masks))
        return;
    if (bpp <= 8) {
        m_colorTable.fill(TRgbQuad{});
        if (src.format() == QImage::Format_Grayscale8) {
            for (int i = 0; i < 256; ++i)
                m_colorTable[std::size_t(i)] = TRgbQuad{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        } else {
            const QList<QRgb> table = src.colorTable();
            // A source table longer than the depth allows is cut to 2 or 256 entries.
            const int n = std::min<int>(int(table.size()), 1 << bpp);
            for (int i = 0; i < n; ++i)
                m_colorTable[std::size_t(i)] = FromQRgb(table[i]);
        }
    }
    // Only a row's meaningful bytes are copied, so Qt's own row padding is never read past.
    const std::size_t rowBytes = std::size_t(m_rowStride - m_rowPadding);
    for (int y = 0; y < m_rows; ++y) {
        const uchar* in = src.constScanLine(y);
        std::uint8_t* out = m_rowStarts[std::size_t(y)];
        if (swapRedBlue) {
            for (int x = 0; x < m_width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        } else {
            std::memcpy(out, in, rowBytes);
        }
    }
}

QImage::Format TFastDIB::NativeFormat() const {
    switch (m_bitsPerPixel) {
    case 1:
        return QImage::Format_Mono;
    case 8:
        return QImage::Format_Indexed8;
    case 16:
        // A 4-bit picture, 32 bits with other masks, or 16 bits with other masks has no matching
        // Qt format and gives Format_Invalid.
        if (m_channelMasks == TChannelMasks{0xF800, 0x07E0, 0x001F})
            return QImage::Format_RGB16;
        if (m_channelMasks == DefaultMasks(16))
            return QImage::Format_RGB555;
        return QImage::Format_Invalid;
    case 24:
        return QImage::Format_BGR888;
    case 32:
        return m_channelMasks == DefaultMasks(32) ? QImage::Format_RGB32 : QImage::Format_Invalid;
    default:
        return QImage::Format_Invalid;
    }
}

QImage TFastDIB::MemoryDC() {
    return WrapMemory(true);
}

QImage TFastDIB::WrapMemory(bool writable) const {
    const QImage::Format format = NativeFormat();
    if (!m_pixels || format == QImage::Format_Invalid)
        return {};
    // The read-only form makes the toolkit copy before any write to it.
    QImage view = writable
                      ? QImage(m_pixels, m_width, m_rows, m_rowStride, format)
                      : QImage(static_cast<const uchar*>(m_pixels), m_width, m_rows, m_rowStride, format);
    if (m_bitsPerPixel <= 8) {
        QList<QRgb> table;
        for (int i = 0; i < (1 << m_bitsPerPixel); ++i)
            table.append(ToQRgb(m_colorTable[std::size_t(i)]));
        view.setColorTable(table);
    }
    return view;
}

QImage TFastDIB::ToImage() const {
    if (!m_pixels)
        return {};
    QImage::Format format = NativeFormat();
    // Qt has no 4-bit format, so each pixel is widened into its own index byte, taking the high
    // nibble first.
    if (m_bitsPerPixel == 4)
        format = QImage::Format_Indexed8;
    else if (format == QImage::Format_Invalid)
        format = QImage::Format_RGB32;
    QImage image(m_width, m_rows, format);
    if (image.isNull())
        return {};
    if (m_bitsPerPixel <= 8) {
        QList<QRgb> table;
        for (int i = 0; i < (1 << m_bitsPerPixel); ++i)
            table.append(ToQRgb(m_colorTable[std::size_t(i)]));
        image.setColorTable(table);
    }
    const std::size_t rowBytes = std::size_t(m_rowStride - m_rowPadding);
    for (int y = 0; y < m_rows; ++y) {
        // Rows are flipped here for bottom-up pictures, so the image always comes out top-down.
        const std::uint8_t* in = m_rowStarts[std::size_t(IsTopDown() ? y : m_rows - 1 - y)];
        uchar* out = image.scanLine(y);
        if (m_bitsPerPixel == 4) {
            for (int x = 0; x < m_width; ++x)
                out[x] = (x & 1) ? (in[x / 2] & 0x0F) : (in[x / 2] >> 4);
        } else if (m_bitsPerPixel == 32) {
            auto* px = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < m_width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, in + 4 * x, 4);
                if (format == QImage::Format_RGB32)
                    px[x] = v | 0xFF000000u;
                else
                    px[x] = qRgb(WidenField(v, m_channelMasks.Red), WidenField(v, m_channelMasks.Green),
                                 WidenField(v, m_channelMasks.Blue));
            }
        } else if (m_bitsPerPixel == 16 && format == QImage::Format_RGB32) {
            auto* px = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < m_width; ++x) {
                const std::uint32_t v = std::uint32_t(in[2 * x]) | (std::uint32_t(in[2 * x + 1]) << 8);
                px[x] = qRgb(WidenField(v, m_channelMasks.Red), WidenField(v, m_channelMasks.Green),
                             WidenField(v, m_channelMasks.Blue));
            }
        } else {
            // This covers 1-, 8- and 24-bit pictures and 16-bit pictures with a Qt format, whose
            // bytes already match.
            std::memcpy(out, in, rowBytes);
        }
    }
    return image;
}

void TFastDIB::DrawTo(QPainter& DC, int X, int Y) const {
    if (!m_pixels)
        return;
    const QImage::Format format = NativeFormat();
    // RGB32 memory is left out because its top byte may not be 0xFF; ToImage forces that byte.
    const bool wrappable = IsTopDown() && format != QImage::Format_Invalid && format != QImage::Format_RGB32;
    QImage picture;
    if (wrappable) {
        // Top-down pictures in a toolkit format are drawn straight from our memory.
        picture = WrapMemory(false);
    } else {
        picture = ToImage();
    }
    const QPainter::CompositionMode mode = DC.compositionMode();
    // Source mode replaces the target's pixels, alpha included, instead of blending; the painter's
    // previous mode is restored afterwards.
    DC.setCompositionMode(QPainter::CompositionMode_Source);
    DC.drawImage(X, Y, picture);
    DC.setCompositionMode(mode);
}
