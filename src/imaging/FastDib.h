#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class QPainter;

// One colour-table entry in device-independent-bitmap order.
struct TRgbQuad {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
    friend bool operator==(const TRgbQuad&, const TRgbQuad&) = default;
};

// Red, green and blue bit fields of a 16- or 32-bit pixel.
struct TChannelMasks {
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;
    friend bool operator==(const TChannelMasks&, const TChannelMasks&) = default;
};

// A device-independent bitmap whose pixel memory the pixel routines address
// directly, row by row.
//
// Memory layout, as the classic bitmap format has it:
// - rows lie in memory order; Height() > 0 means memory row 0 is the bottom
//   row of the picture, Height() < 0 means it is the top row;
// - every row is RowStride() bytes, a multiple of 4: the pixels, then
//   RowPadding() bytes that no routine touches;
// - 24 bits: blue, green, red per pixel; 32 bits: blue, green, red and a
//   fourth byte that no routine changes; 16 bits: fields given by
//   ChannelMasks(); 1, 4 and 8 bits: indices into ColorTable(), the first
//   pixel in the most significant bits of a byte.
//
// The memory is 64-byte aligned and zero-filled when allocated. Copies are
// deep; a moved-from bitmap is empty.
class TFastDIB {
public:
    TFastDIB() = default; // empty: no pixel memory
    TFastDIB(const TFastDIB& other);
    TFastDIB& operator=(const TFastDIB& other);
    TFastDIB(TFastDIB&& other) noexcept;
    TFastDIB& operator=(TFastDIB&& other) noexcept;
    ~TFastDIB();

    // Gives the bitmap Width x |Height| pixels of BitsPerPixel (1, 4, 8, 16, 24
    // or 32; 0 means the depth of the screen). 16-bit pictures get the 5-5-5
    // masks and 32-bit ones 0xFF0000/0xFF00/0xFF unless masks are given. When
    // nothing changes and memory exists, the memory keeps its contents.
    // Returns false, leaving the bitmap empty, for a negative width, an unknown
    // depth, or a picture whose DataSize would not fit in 32 bits.
    bool Allocate(int Width, int Height, int BitsPerPixel);
    bool Allocate(int Width, int Height, int BitsPerPixel, const TChannelMasks& Masks);

    // Takes a picture of the toolkit and keeps its depth: Mono (1 bit),
    // Indexed8 and Grayscale8 (8 bits, with colour table), RGB16 and RGB555
    // (16 bits), BGR888 and RGB888 (24 bits), RGB32, ARGB32 and
    // ARGB32_Premultiplied (32 bits, bytes copied as stored). Any other format
    // is converted to the depth of the screen. The result is top-down (negative
    // Height). A null picture leaves the bitmap empty.
    void LoadFromBitmapHandle(const QImage& Handle);

    // Copies the whole picture, unscaled, onto the painter's device with its
    // top-left corner at (X, Y), replacing what was there (no blending).
    void DrawTo(QPainter& DC, int X, int Y) const;

    // A copy of the picture in picture orientation (top row first): Mono,
    // Indexed8, RGB16, RGB555, BGR888 or RGB32 (fourth byte set to 0xFF);
    // other 16-bit masks and 4-bit pictures are widened to RGB32 and Indexed8.
    QImage ToImage() const;

    // A picture of the toolkit over the pixel memory itself, in memory order,
    // standing in for the memory device context: painting into it changes the
    // bitmap. Null when the bitmap is empty or its format has no toolkit
    // counterpart (4 bits, unusual 16-bit masks). It must not outlive the
    // memory (the next Allocate, load or destruction).
    QImage MemoryDC();

    // Releases the memory; the bitmap becomes empty.
    void Release();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Rows() const { return m_rows; }
    std::uint16_t BitsPerPixel() const { return m_bitsPerPixel; }
    int RowStride() const { return m_rowStride; }
    int RowPadding() const { return m_rowPadding; }
    int DataSize() const { return m_dataSize; }
    std::uint8_t* Pixels() { return m_pixels; }
    const std::uint8_t* Pixels() const { return m_pixels; }
    // RowStarts()[i] = Pixels() + i x RowStride(), i = 0 .. Rows() - 1.
    std::uint8_t* const* RowStarts() { return m_rowStarts.data(); }
    const std::uint8_t* const* RowStarts() const { return m_rowStarts.data(); }
    std::array<TRgbQuad, 256>& ColorTable() { return m_colorTable; }
    const std::array<TRgbQuad, 256>& ColorTable() const { return m_colorTable; }
    const TChannelMasks& ChannelMasks() const { return m_channelMasks; }
    bool IsTopDown() const { return m_height < 0; }
    bool IsEmpty() const { return m_pixels == nullptr; }

    // The screen's depth as Allocate uses it for 0: 16, 24 or 32 (32 when there
    // is no screen or it reports anything else).
    static int ScreenBitsPerPixel();
    static TChannelMasks DefaultMasks(int BitsPerPixel);

private:
    void CopyFrom(const TFastDIB& other);
    QImage::Format NativeFormat() const;
    QImage WrapMemory(bool writable) const;

    int m_width = 0;
    int m_height = 0;
    int m_rows = 0;
    std::uint16_t m_bitsPerPixel = 0;
    int m_rowStride = 0;
    int m_rowPadding = 0;
    int m_dataSize = 0;
    std::uint8_t* m_pixels = nullptr;
    std::vector<std::uint8_t*> m_rowStarts;
    std::array<TRgbQuad, 256> m_colorTable{};
    TChannelMasks m_channelMasks;
};
