#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// Finds the face in a portrait with the Haar cascades that OpenCV's data
// package installs (frontal face, then the eyes inside it). The search runs on
// a grey copy reduced to about 640 pixels on its long side, so a 24-MP photo
// costs little more than a small one; everything it returns is in the
// photo's own pixels.
namespace FaceDetection {

struct Face {
    QRectF box; // the face, brow to chin, as the cascade frames it
    // Eye centres, the one on the picture's left first; set only when both are found.
    std::optional<QPointF> leftEye;
    std::optional<QPointF> rightEye;
    // The head's tilt from the eye line, degrees, positive when the right eye
    // sits lower on the picture (the head leans clockwise); 0 without eyes.
    double tiltDegrees = 0;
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
