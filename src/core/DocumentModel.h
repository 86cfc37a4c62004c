#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

// Where a document's photo came from.
enum class PhotoOrigin { File, Clipboard, Scan, NextHairstyle };

// Where the hairstyle lies on the photo, in the photo's own pixels: the centre
// of its picture, its stretch against its natural size on either axis, whether
// it is mirrored, and how far it is turned (degrees, counter-clockwise as seen).
struct StylePlacement {
    QPointF centre;
    double scaleX = 1.0, scaleY = 1.0;
    bool mirrored = false;
    double angle = 0.0;

    bool turned() const { return angle != 0.0 || mirrored; }
    // The picture's rectangle before it is turned.
    QRectF rect(QSize natural) const;
    // A placement that lays a picture of the natural size over rect, unturned.
    static StylePlacement FromRect(const QRectF& rect, QSize natural);
    // An angle brought into (-180, 180].
    static double NormalAngle(double degrees);

    bool operator==(const StylePlacement&) const = default;
};

// The hairstyle layer of a document: which hairstyle of the library it shows,
// the natural size of its picture, whether it is shown and where it lies.
struct StyleLayer {
    QString folder;    // "Styles1".."Styles5" or "User"
    int typeIndex = 0; // one of the seven type folders
    qint32 number = 0;
    QSize naturalSize;
    bool visible = false;
    StylePlacement placement;
};

// What a photo document holds apart from its pixels, which its views keep: the
// photo's origin and file, and the hairstyle layer with its place on the photo.
// The document's window shows it at the view's zoom and writes the user's drags
// back into it.
class DocumentModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    PhotoOrigin origin() const { return m_origin; }
    // The photo's source file (a pasted or scanned photo's is a copy of what it showed).
    const QString& photoFile() const { return m_photoFile; }
    // Whether the photo was read from photoFile(): a full-size composition reads it again.
    bool photoFromFile() const {
        return m_origin == PhotoOrigin::File || m_origin == PhotoOrigin::NextHairstyle;
    }
    void setPhotoSource(PhotoOrigin origin, const QString& file);

    const StyleLayer& hairstyle() const { return m_hairstyle; }
    void setHairstyle(const StyleLayer& layer);
    // Which hairstyle of the library the document shows: its folder, type and number.
    const QString& styleFolder() const { return m_hairstyle.folder; }
    int styleType() const { return m_hairstyle.typeIndex; }
    qint32 styleNumber() const { return m_hairstyle.number; }
    void setHairstyleIdentity(const QString& folder, int typeIndex, qint32 number);
    void setStyleNumber(qint32 number) { m_hairstyle.number = number; }
    void setNaturalSize(QSize natural);

    const StylePlacement& placement() const { return m_hairstyle.placement; }
    void setPlacement(const StylePlacement& placement);
    // Turns the hairstyle by degrees more (counter-clockwise), about its centre.
    void turnBy(double degrees);

    // How the hairstyle's colour was changed, as the user would say it (a virtual
    // colour, the colour panel's values); empty for the hairstyle's own colour.
    const QString& colourNote() const { return m_colourNote; }
    void setColourNote(const QString& note) { m_colourNote = note; }

signals:
    // The hairstyle's place, stretch or turn changed.
    void placementChanged();

private:
    PhotoOrigin m_origin = PhotoOrigin::File;
    QString m_photoFile;
    StyleLayer m_hairstyle;
    QString m_colourNote;
};
