#pragma once

#include <QImage>
#include <QWidget>

// The hairstyle picture laid over the photo: its bitmap keeps the natural size of
// the hairstyle file and is drawn stretched to the control's bounds, with the
// colour of its lower-left pixel left out (transparent). With smooth edges the
// outline along that colour is feathered and freed of its light fringe;
// without, every other pixel is drawn opaque. A turned or mirrored hairstyle
// is drawn turned about the middle of the control, which then holds its
// turned bounds.
class HairstyleOverlay : public QWidget {
    Q_OBJECT
public:
    explicit HairstyleOverlay(QWidget* parent = nullptr);

    void setPicture(QImage picture); // made 24-bit
    const QImage& picture() const { return m_picture; }
    QImage& pictureForEditing() { return m_picture; }
    // Tells the overlay that its bitmap changed in place.
    void pictureChanged();
    // Tells the overlay that one rectangle of its bitmap changed in place: only
    // that part is keyed again and repainted.
    void pictureChanged(const QRect& changed);

    QSize naturalSize() const { return m_picture.size(); }
    // The colour drawn transparent: the lower-left pixel of the bitmap.
    QColor transparentColor() const;

    bool smoothEdges() const { return m_smoothEdges; }
    void setSmoothEdges(bool on);

    // Turns and mirrors the drawing; placed is the unturned picture's size in
    // the control's pixels. Angle 0 unmirrored draws the picture as it is.
    void setTurn(double angle, bool mirrored, QSizeF placed);
    double angle() const { return m_angle; }
    bool mirrored() const { return m_mirrored; }
    QSizeF placedSize() const { return m_placed; }

    // Draws the picture as the screen shows it, into target (for snapshots).
    void drawInto(QPainter& painter, const QRect& target) const;
    // Draws any hairstyle picture as the overlay would show it over target.
    static void DrawPicture(QPainter& painter, const QRect& target, const QImage& picture, bool smoothEdges,
                            double angle, bool mirrored, QSizeF placed);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void keyPart(const QRect& part) const;
    bool turned() const { return m_angle != 0.0 || m_mirrored; }
    // The premultiplied picture with its transparent colour cleared.
    static QImage Keyed(const QImage& picture, bool smoothEdges);

    QImage m_picture;
    bool m_smoothEdges = false;
    mutable QImage m_keyed; // premultiplied, transparent colour cleared
    double m_angle = 0.0;
    bool m_mirrored = false;
    QSizeF m_placed;
};
