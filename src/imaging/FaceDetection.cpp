#include "imaging/FaceDetection.h"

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

// An eye line steeper than this is two false finds, not a tilted head.
constexpr double kMostTiltDegrees = 30;
// Width the face is brought to for the eye search.
constexpr int kEyeSearchWidth = 160;

// The grey working copy and the factor back to the photo's pixels.
struct WorkCopy {
    cv::Mat grey;
    double toPhoto = 1;
};

WorkCopy MakeWorkCopy(const QImage& photo) {
    // The document's 24-bit photos are wrapped as they are: converting a
    // 24-MP photo to 32 bits first would cost more than the search.
    enum class Layout { Grey, Bgra, Bgr, Rgb };
    QImage source = photo;
    Layout layout = Layout::Bgra;
    switch (source.format()) {
    case QImage::Format_Grayscale8:
        layout = Layout::Grey;
        break;
    case QImage::Format_BGR888:
        layout = Layout::Bgr;
        break;
    case QImage::Format_RGB888:
        layout = Layout::Rgb;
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
    const cv::Mat whole(source.height(), source.width(), type, const_cast<uchar*>(source.constBits()),
                        static_cast<size_t>(source.bytesPerLine()));

    WorkCopy work;
    const int longSide = std::max(source.width(), source.height());
    cv::Mat reduced = whole;
    if (longSide > kWorkLongSide) {
        work.toPhoto = double(longSide) / kWorkLongSide;
        const cv::Size size(std::max(1, int(std::lround(source.width() / work.toPhoto))),
                            std::max(1, int(std::lround(source.height() / work.toPhoto))));
        cv::resize(whole, reduced, size, 0, 0, cv::INTER_AREA);
        work.toPhoto = double(source.width()) / size.width;
    }
    switch (layout) {
    case Layout::Grey:
        reduced.copyTo(work.grey);
        break;
    case Layout::Bgra:
        cv::cvtColor(reduced, work.grey, cv::COLOR_BGRA2GRAY);
        break;
    case Layout::Bgr:
        cv::cvtColor(reduced, work.grey, cv::COLOR_BGR2GRAY);
        break;
    case Layout::Rgb:
        cv::cvtColor(reduced, work.grey, cv::COLOR_RGB2GRAY);
        break;
    }
    cv::equalizeHist(work.grey, work.grey);
    return work;
}

QRectF ToPhoto(const cv::Rect& r, double factor) {
    return {r.x * factor, r.y * factor, r.width * factor, r.height * factor};
}

} // namespace

struct Detector::Cascades {
    std::mutex lock;
    bool tried = false;
    QString missing;
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;

    // Loads both files once; a file that fails names itself.
    bool load(const QString& folder) {
        if (tried)
            return missing.isEmpty();
        tried = true;
        const auto loadOne = [&](cv::CascadeClassifier& cascade, const char* name) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            bool ok = false;
            if (QFileInfo(path).isFile()) {
                try {
                    ok = cascade.load(QFile::encodeName(path).toStdString()) && !cascade.empty();
                } catch (const cv::Exception&) {
                    ok = false;
                }
            }
            if (!ok && missing.isEmpty())
                missing = QDir::toNativeSeparators(path);
            return ok;
        };
        const bool faceLoaded = loadOne(face, kFaceFile);
        const bool eyeLoaded = loadOne(eye, kEyeFile);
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

    std::vector<cv::Rect> faces;
    const int shortSide = std::min(work.grey.cols, work.grey.rows);
    const int smallestFace = std::max(24, shortSide / 20);
    try {
        m_cascades->face.detectMultiScale(work.grey, faces, 1.1, 4, cv::CASCADE_SCALE_IMAGE,
                                          cv::Size(smallestFace, smallestFace));
    } catch (const cv::Exception&) {
        faces.clear();
    }
    if (faces.empty()) {
        result.outcome = Outcome::NoFace;
        return result;
    }
    const cv::Rect face = *std::max_element(
        faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
    result.outcome = Outcome::Found;
    result.face.box = ToPhoto(face, work.toPhoto);

    // Eyes sit in the upper part of the face box; one is looked for on each
    // half. They are searched on the photo's own pixels, the face brought to a
    // fixed width: on the reduced copy a small face's eyes are a few pixels
    // wide and often missed, while the eyes measure the face more steadily
    // than the box does.
    const QRectF faceInPhoto = result.face.box;
    const QRect upperInPhoto =
        QRectF(faceInPhoto.x(), faceInPhoto.y(), faceInPhoto.width(), faceInPhoto.height() * 0.6)
            .toAlignedRect()
            .intersected(photo.rect());
    const double eyeScale = double(kEyeSearchWidth) / std::max(1, upperInPhoto.width());
    const QImage eyeArea =
        photo.copy(upperInPhoto)
            .scaled(kEyeSearchWidth, std::max(1, int(std::lround(upperInPhoto.height() * eyeScale))),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    cv::Mat eyeGrey;
    cv::Mat(eyeArea.height(), eyeArea.width(), CV_8UC1, const_cast<uchar*>(eyeArea.constBits()),
            static_cast<size_t>(eyeArea.bytesPerLine()))
        .copyTo(eyeGrey);
    cv::equalizeHist(eyeGrey, eyeGrey);
    std::vector<cv::Rect> eyes;
    try {
        m_cascades->eye.detectMultiScale(eyeGrey, eyes, 1.1, 3, cv::CASCADE_SCALE_IMAGE,
                                         cv::Size(kEyeSearchWidth / 10, kEyeSearchWidth / 10),
                                         cv::Size(kEyeSearchWidth / 2, kEyeSearchWidth / 2));
    } catch (const cv::Exception&) {
        eyes.clear();
    }
    const cv::Rect* left = nullptr;
    const cv::Rect* right = nullptr;
    for (const cv::Rect& eye : eyes) {
        const bool onLeft = eye.x + eye.width / 2 < kEyeSearchWidth / 2;
        const cv::Rect*& slot = onLeft ? left : right;
        if (slot == nullptr || eye.area() > slot->area())
            slot = &eye;
    }
    if (left != nullptr && right != nullptr) {
        const auto centre = [&](const cv::Rect& eye) {
            return QPointF(upperInPhoto.x() + (eye.x + eye.width / 2.0) / eyeScale,
                           upperInPhoto.y() + (eye.y + eye.height / 2.0) / eyeScale);
        };
        const QPointF l = centre(*left);
        const QPointF r = centre(*right);
        const double tilt = std::atan2(r.y() - l.y(), r.x() - l.x()) * 180.0 / std::numbers::pi;
        if (std::abs(tilt) <= kMostTiltDegrees) {
            result.face.leftEye = l;
            result.face.rightEye = r;
            result.face.tiltDegrees = tilt;
        }
    }
    return result;
}

} // namespace FaceDetection
