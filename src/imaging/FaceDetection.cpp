#include "imaging/FaceDetection.h"

#include "imaging/FaceMeasures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace FaceDetection {

namespace {

const char* const kFaceFile = "haarcascade_frontalface_default.xml";
const char* const kEyeFile = "haarcascade_eye.xml";
const char* const kFaceAlternativeFile = "haarcascade_frontalface_alt2.xml";
const char* const kEyeWithGlassesFile = "haarcascade_eye_tree_eyeglasses.xml";
const char* const kLeftEyeFile = "haarcascade_lefteye_2splits.xml";
const char* const kRightEyeFile = "haarcascade_righteye_2splits.xml";

// An eye line steeper than this is two false finds, not a tilted head.
constexpr double kMostTiltDegrees = 30;
// Width the face is brought to for the eye search.
constexpr int kEyeSearchWidth = 160;

// The grey working copy, the factor back to the photo's pixels, and the
// photo's own pixels wrapped for the measures.
struct WorkCopy {
    cv::Mat grey;
    double toPhoto = 1;
    QImage source; // keeps the wrapped pixels alive
    cv::Mat whole;
    cv::Mat reduced; // the colour copy the grey one is made from (whole itself when small)

    // An upright crop, from the reduced copy when that holds enough pixels
    // (reducing a 24-MP photo's face again for each crop would cost more
    // than the whole search), else from the photo's own.
    cv::Mat crop(FaceMeasures::Frame frame, cv::Size out) const {
        if (frame.scale * toPhoto > 1.0)
            return FaceMeasures::UprightCrop(whole, frame, out);
        frame.centre /= toPhoto;
        frame.scale *= toPhoto;
        return FaceMeasures::UprightCrop(reduced, frame, out);
    }
};

WorkCopy MakeWorkCopy(const QImage& photo) {
    // The document's 24-bit photos are wrapped as they are: converting a
    // 24-MP photo to 32 bits first would cost more than the search.
    enum class Layout { Grey, Bgra, Bgr, Rgb };
    WorkCopy work;
    work.source = photo;
    QImage& source = work.source;
    Layout layout = Layout::Bgra;
    switch (source.format()) {
    case QImage::Format_Grayscale8:
        layout = Layout::Grey;
        break;
    case QImage::Format_BGR888:
        layout = Layout::Bgr;
        break;
    case QImage::Format_RGB888:
        // Qt's 24-bit RGB lies R, G, B in memory; the measures read B, G, R.
        source = source.convertToFormat(QImage::Format_BGR888);
        layout = Layout::Bgr;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        source = source.convertToFormat(QImage::Format_RGB32);
        break;
    }
    const int type = layout == Layout::Grey ? CV_8UC1 : layout == Layout::Bgra ? CV_8UC4 : CV_8UC3;
    // Wraps the pixels without copying them; 32-bit Qt pixels are B, G, R, A in memory.
    work.whole = cv::Mat(source.height(), source.width(), type, const_cast<uchar*>(source.constBits()),
                         static_cast<size_t>(source.bytesPerLine()));

    const int longSide = std::max(source.width(), source.height());
    cv::Mat& reduced = work.reduced;
    reduced = work.whole;
    if (longSide > kWorkLongSide) {
        work.toPhoto = double(longSide) / kWorkLongSide;
        const cv::Size size(std::max(1, int(std::lround(source.width() / work.toPhoto))),
                            std::max(1, int(std::lround(source.height() / work.toPhoto))));
        // By a whole factor first, which averages blocks of pixels on a fast
        // path, then the small rest; one step by a fractional factor weighs
        // every pixel of a 24-MP photo several times.
        // (The fast path takes whole blocks only: the last few rows and
        // columns that make no block are left out.)
        const int whole = int(work.toPhoto);
        cv::Mat part = work.whole;
        if (whole > 1) {
            const cv::Size blocks(source.width() / whole, source.height() / whole);
            cv::resize(work.whole(cv::Rect(0, 0, blocks.width * whole, blocks.height * whole)), part, blocks,
                       0, 0, cv::INTER_AREA);
        }
        cv::resize(part, reduced, size, 0, 0, cv::INTER_AREA);
        work.toPhoto = double(part.cols) / size.width * std::max(1, whole);
    }
    switch (layout) {
    case Layout::Grey:
        reduced.copyTo(work.grey);
        break;
    case Layout::Bgra:
        cv::cvtColor(reduced, work.grey, cv::COLOR_BGRA2GRAY);
        break;
    case Layout::Bgr:
    case Layout::Rgb:
        cv::cvtColor(reduced, work.grey, cv::COLOR_BGR2GRAY);
        break;
    }
    cv::equalizeHist(work.grey, work.grey);
    return work;
}

// Where the eyes of a face found by the frontal cascade lie in its box: the
// eye line's height and the eye distance, of the box's size. Used when the
// eyes themselves are not found.
constexpr double kEyeLineInBox = 0.38;
constexpr double kEyeDistanceOfBox = 0.40;
// Turns of the grey copy tried, in order, when no face stands upright.
constexpr double kSearchTurns[] = {0, -15, 15, -30, 30};

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A copy of grey turned about its middle by degrees (clockwise as seen): a
// head leaning that way stands upright in it.
cv::Mat Turned(const cv::Mat& grey, double degrees) {
    const double c = std::cos(Radians(degrees));
    const double s = std::sin(Radians(degrees));
    const double cx = grey.cols / 2.0;
    const double cy = grey.rows / 2.0;
    const cv::Matx23d toSource(c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy);
    cv::Mat turned;
    cv::warpAffine(grey, turned, toSource, grey.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    return turned;
}

// An eye found on the upright crop of the face, in the crop's pixels.
struct EyeCandidate {
    QPointF centre;
    double size = 0;
};

} // namespace

struct Detector::Cascades {
    std::mutex lock;
    bool tried = false;
    QString missing;
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;
    // Second opinions, used when the first finds nothing; not required.
    cv::CascadeClassifier faceAlternative;
    cv::CascadeClassifier eyeWithGlasses;
    cv::CascadeClassifier leftEye;
    cv::CascadeClassifier rightEye;

    // Loads the files once; a required file that fails names itself.
    bool load(const QString& folder) {
        if (tried)
            return missing.isEmpty();
        tried = true;
        const auto loadOne = [&](cv::CascadeClassifier& cascade, const char* name, bool required) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            bool ok = false;
            if (QFileInfo(path).isFile()) {
                try {
                    ok = cascade.load(QFile::encodeName(path).toStdString()) && !cascade.empty();
                } catch (const cv::Exception&) {
                    ok = false;
                }
            }
            if (!ok && required && missing.isEmpty())
                missing = QDir::toNativeSeparators(path);
            return ok;
        };
        const bool faceLoaded = loadOne(face, kFaceFile, true);
        const bool eyeLoaded = loadOne(eye, kEyeFile, true);
        loadOne(faceAlternative, kFaceAlternativeFile, false);
        loadOne(eyeWithGlasses, kEyeWithGlassesFile, false);
        loadOne(leftEye, kLeftEyeFile, false);
        loadOne(rightEye, kRightEyeFile, false);
        return faceLoaded && eyeLoaded;
    }
};

Detector::Detector(QString cascadeFolder) : m_folder(std::move(cascadeFolder)), m_cascades(new Cascades) {}

Detector::~Detector() = default;

QString Detector::DefaultCascadeFolder() {
    const QStringList candidates = {QStringLiteral("/usr/share/opencv4/haarcascades"),
                                    QStringLiteral("/usr/share/opencv/haarcascades")};
    for (const QString& folder : candidates)
        if (QFileInfo(QDir(folder).filePath(QString::fromLatin1(kFaceFile))).isFile())
            return folder;
    return candidates.front();
}

const Detector& Detector::Shared() {
    static const Detector shared;
    return shared;
}

namespace {

std::vector<cv::Rect> Detect(cv::CascadeClassifier& cascade, const cv::Mat& grey, int minNeighbours,
                             cv::Size smallest, cv::Size largest = cv::Size()) {
    std::vector<cv::Rect> found;
    if (cascade.empty())
        return found;
    try {
        cascade.detectMultiScale(grey, found, 1.1, minNeighbours, cv::CASCADE_SCALE_IMAGE, smallest, largest);
    } catch (const cv::Exception&) {
        found.clear();
    }
    return found;
}

// Faces with the number of overlapping finds each was merged from.
std::vector<std::pair<int, cv::Rect>> DetectFaces(cv::CascadeClassifier& cascade, const cv::Mat& grey,
                                                  int minNeighbours, cv::Size smallest) {
    std::vector<std::pair<int, cv::Rect>> faces;
    if (cascade.empty())
        return faces;
    std::vector<cv::Rect> found;
    std::vector<int> counts;
    try {
        cascade.detectMultiScale(grey, found, counts, 1.1, minNeighbours, cv::CASCADE_SCALE_IMAGE, smallest);
    } catch (const cv::Exception&) {
        return faces;
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        faces.emplace_back(i < counts.size() ? counts[i] : 0, found[i]);
    return faces;
}

} // namespace

Result Detector::find(const QImage& photo) const {
    Result result;
    if (photo.isNull() || std::min(photo.width(), photo.height()) < kMinimumShortSide) {
        result.outcome = Outcome::PictureTooSmall;
        return result;
    }
    const WorkCopy work = MakeWorkCopy(photo);

    std::lock_guard guard(m_cascades->lock);
    if (!m_cascades->load(m_folder)) {
        result.outcome = Outcome::CascadeMissing;
        result.missingFile = m_cascades->missing;
        return result;
    }

    const cv::Size smallestEye(kEyeSearchWidth / 10, kEyeSearchWidth / 10);
    const cv::Size largestEye(kEyeSearchWidth / 2, kEyeSearchWidth / 2);
    // The pair most like two eyes of this face: level, the usual distance
    // apart, either side of the middle.
    const auto bestPair = [&](const std::vector<EyeCandidate>& eyes) {
        std::optional<std::pair<QPointF, QPointF>> best;
        double bestScore = 1e9;
        const double w = kEyeSearchWidth;
        for (const EyeCandidate& l : eyes)
            for (const EyeCandidate& r : eyes) {
                if (l.centre.x() >= w / 2 || r.centre.x() <= w / 2)
                    continue;
                const QPointF d = r.centre - l.centre;
                const double distance = std::hypot(d.x(), d.y());
                if (distance < 0.3 * w || distance > 0.7 * w || std::abs(d.y()) > 0.45 * d.x())
                    continue;
                const double score = std::abs(distance / w - kEyeDistanceOfBox) + 2 * std::abs(d.y()) / w +
                                     std::abs((l.centre.x() + r.centre.x()) / 2 - w / 2) / w +
                                     std::abs((l.centre.y() + r.centre.y()) / 2 - kEyeLineInBox * w) / w;
                if (score < bestScore) {
                    bestScore = score;
                    best = std::make_pair(l.centre, r.centre);
                }
            }
        return best;
    };
    // Eyes sit in the upper part of the face box. They are searched on the
    // photo's own pixels, the face turned upright and brought to a fixed
    // width: on the reduced copy a small face's eyes are a few pixels wide
    // and often missed, while the eyes measure the face more steadily than
    // the box does. The cascade is not symmetric: the crop is searched
    // mirrored too, and with the cascade for glasses when that finds no pair.
    // The box stands upright within about 15 degrees: the eyes of a head
    // leaning further are found on the crop turned that much more.
    using EyePair = std::optional<std::pair<QPointF, QPointF>>;
    const auto findEyes = [&](FaceMeasures::Frame& eyeFrame, double turn) {
        EyePair pair;
        for (const double more : {0.0, -15.0, 15.0}) {
            eyeFrame.rollDegrees = turn + more;
            const cv::Mat eyeColour =
                work.crop(eyeFrame, cv::Size(kEyeSearchWidth, kEyeSearchWidth * 6 / 10));
            cv::Mat eyeGrey;
            cv::cvtColor(eyeColour, eyeGrey, cv::COLOR_BGR2GRAY);
            cv::equalizeHist(eyeGrey, eyeGrey);
            cv::Mat eyeMirrored;
            cv::flip(eyeGrey, eyeMirrored, 1);
            const auto candidates = [&](cv::CascadeClassifier& cascade) {
                std::vector<EyeCandidate> eyes;
                for (const cv::Rect& e : Detect(cascade, eyeGrey, 3, smallestEye, largestEye))
                    eyes.push_back({QPointF(e.x + e.width / 2.0, e.y + e.height / 2.0), double(e.width)});
                for (const cv::Rect& e : Detect(cascade, eyeMirrored, 3, smallestEye, largestEye))
                    eyes.push_back({QPointF(kEyeSearchWidth - (e.x + e.width / 2.0), e.y + e.height / 2.0),
                                    double(e.width)});
                return eyes;
            };
            // Each further cascade adds its finds to the ones before.
            std::vector<EyeCandidate> eyes = candidates(m_cascades->eye);
            pair = bestPair(eyes);
            for (cv::CascadeClassifier* further :
                 {&m_cascades->eyeWithGlasses, &m_cascades->leftEye, &m_cascades->rightEye}) {
                if (pair)
                    break;
                const std::vector<EyeCandidate> found = candidates(*further);
                eyes.insert(eyes.end(), found.begin(), found.end());
                pair = bestPair(eyes);
            }
            if (pair)
                break;
        }
        if (!pair)
            eyeFrame.rollDegrees = turn;
        return pair;
    };

    // Upright first; a head leaning further than the cascade allows is found
    // on a copy turned with it. Of the faces found, the one the cascade is
    // surest of (most overlapping finds) whose eyes are found is taken;
    // without eyes anywhere, the surest face of the first copy that has one.
    const int shortSide = std::min(work.grey.cols, work.grey.rows);
    const int smallestFace = std::max(24, shortSide / 20);
    const cv::Size smallest(smallestFace, smallestFace);
    bool found = false;
    double turn = 0;
    QPointF boxMiddle;
    double boxSize = 0;
    FaceMeasures::Frame eyeFrame;
    EyePair pair;
    for (const double t : kSearchTurns) {
        const cv::Mat grey = t == 0 ? work.grey : Turned(work.grey, t);
        std::vector<std::pair<int, cv::Rect>> faces = DetectFaces(m_cascades->face, grey, 4, smallest);
        if (faces.empty())
            faces = DetectFaces(m_cascades->faceAlternative, grey, 3, smallest);
        std::sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second.area() > b.second.area();
        });
        if (faces.size() > 3)
            faces.resize(3);
        for (const auto& [sureness, face] : faces) {
            // The box's middle back on the unturned copy, then on the photo.
            const double c = std::cos(Radians(t));
            const double s = std::sin(Radians(t));
            const double bx = face.x + face.width / 2.0 - work.grey.cols / 2.0;
            const double by = face.y + face.height / 2.0 - work.grey.rows / 2.0;
            const QPointF middle((work.grey.cols / 2.0 + bx * c - by * s) * work.toPhoto,
                                 (work.grey.rows / 2.0 + bx * s + by * c) * work.toPhoto);
            const double size = face.width * work.toPhoto;
            FaceMeasures::Frame frame;
            frame.centre = middle;
            frame.scale = kEyeSearchWidth / size;
            frame.anchor = cv::Point2d(kEyeSearchWidth / 2.0, kEyeSearchWidth / 2.0);
            const EyePair eyes = findEyes(frame, t);
            if (!found || eyes) {
                found = true;
                turn = t;
                boxMiddle = middle;
                boxSize = size;
                eyeFrame = frame;
                pair = eyes;
            }
            if (eyes)
                break;
        }
        if (pair)
            break;
    }
    if (!found) {
        result.outcome = Outcome::NoFace;
        return result;
    }
    result.outcome = Outcome::Found;
    result.face.box = QRectF(boxMiddle.x() - boxSize / 2, boxMiddle.y() - boxSize / 2, boxSize, boxSize);
    result.face.tiltDegrees = turn;

    // The frame the face is measured in: the eyes, or where the box puts them.
    QPointF eyesMiddle = eyeFrame.toPhoto(kEyeSearchWidth / 2.0, kEyeLineInBox * kEyeSearchWidth);
    double eyeDistance = kEyeDistanceOfBox * boxSize;
    if (pair) {
        const QPointF l = eyeFrame.toPhoto(pair->first.x(), pair->first.y());
        const QPointF r = eyeFrame.toPhoto(pair->second.x(), pair->second.y());
        const double tilt = std::atan2(r.y() - l.y(), r.x() - l.x()) * 180.0 / std::numbers::pi;
        if (std::abs(tilt) <= kMostTiltDegrees) {
            result.face.leftEye = l;
            result.face.rightEye = r;
            result.face.tiltDegrees = tilt;
            eyesMiddle = (l + r) / 2.0;
            eyeDistance = std::hypot(r.x() - l.x(), r.y() - l.y());
        }
    }
    FaceMeasures::Frame frame;
    frame.centre = eyesMiddle;
    frame.rollDegrees = result.face.tiltDegrees;
    frame.scale = FaceMeasures::kUnit / eyeDistance;
    frame.anchor = cv::Point2d(FaceMeasures::kEyesU, FaceMeasures::kEyesV);
    const FaceMeasures::Measured m = FaceMeasures::Measure(
        work.crop(frame, cv::Size(FaceMeasures::kCropWidth, FaceMeasures::kCropHeight)));
    const auto at = [&](double x, double y) {
        return frame.toPhoto(FaceMeasures::kEyesU + x * FaceMeasures::kUnit,
                             FaceMeasures::kEyesV + y * FaceMeasures::kUnit);
    };
    result.face.width = m.width * eyeDistance;
    result.face.widthFound = m.widthFound;
    result.face.hairline = at(m.middle, m.hairline);
    result.face.hairlineFound = m.hairlineFound;
    result.face.brow = at(m.middle, m.brow);
    return result;
}

} // namespace FaceDetection
