#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// Finds the face in a portrait with the Haar cascades that OpenCV's data
// package installs (frontal face, then the eyes inside it), and measures it:
// its roll, its width at the cheekbones, its brow line and hairline. The face
// is searched on a grey copy reduced to about 640 pixels on its long side (on
// turned copies when none stands upright), so a 24-MP photo costs little more
// than a small one; everything it returns is in the photo's own pixels.
namespace FaceDetection {

struct Face {
    QRectF box; // the face, brow to chin, as the cascade frames it
    // Eye centres, the one on the picture's left first; set only when both are found.
    std::optional<QPointF> leftEye;
    std::optional<QPointF> rightEye;
    // The head's tilt from the eye line, degrees, positive when the right eye
    // sits lower on the picture (the head leans clockwise); without eyes, the
    // turn of the copy the face was found on (0 when it stood upright).
    double tiltDegrees = 0;

    // The measures, set when the face is found. The middle of the face on the
    // hairline: where a hairstyle's hairline goes.
    QPointF hairline;
    // False when a fringe hides the hairline (or it is not seen): then it is
    // placed by the face's proportions.
    bool hairlineFound = false;
    // The brow line's middle; the line runs square to the tilt.
    QPointF brow;
    // Cheek to cheek at the cheekbones, from the face's outline (from the
    // proportions when widthFound is false).
    double width = 0;
    bool widthFound = false;
    bool measured() const { return width > 0; }
};

enum class Outcome {
    Found,
    NoFace,
    PictureTooSmall,
    CascadeMissing, // the data file named in Result::missingFile is absent or unreadable
};

struct Result {
    Outcome outcome = Outcome::NoFace;
    Face face;
    QString missingFile;
};

// Long side of the copy the search runs on.
inline constexpr int kWorkLongSide = 640;
// A photo whose short side is under this has too few pixels for a face.
inline constexpr int kMinimumShortSide = 64;

class Detector {
public:
    // cascadeFolder holds haarcascade_frontalface_default.xml and
    // haarcascade_eye.xml. The files are loaded on the first search.
    explicit Detector(QString cascadeFolder = DefaultCascadeFolder());
    ~Detector();
    Detector(const Detector&) = delete;
    Detector& operator=(const Detector&) = delete;

    // Several threads may search at once; the cascades are shared under a lock.
    Result find(const QImage& photo) const;

    QString cascadeFolder() const { return m_folder; }

    // Where Debian's opencv-data puts the cascades (the first that exists,
    // else the usual one, so a message can name it).
    static QString DefaultCascadeFolder();
    // One detector on the default folder, loaded once for the program.
    static const Detector& Shared();

private:
    struct Cascades;
    QString m_folder;
    std::unique_ptr<Cascades> m_cascades;
};

} // namespace FaceDetection
