#pragma once

#include "imaging/FastDib.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

// The main window's working state: the fields through which the commands of all
// subsystems cooperate. Every command works on the active document; these are
// the values shared between documents and commands.
// The stored "SmoothEdges" value: only "0" turns smooth edges off.
inline bool SmoothEdgesFromText(const QString& text) {
    return text.trimmed() != QLatin1String("0");
}

// The stored "FitEachHairstyle" value: only "0" turns fitting off.
inline bool FitEachHairstyleFromText(const QString& text) {
    return text.trimmed() != QLatin1String("0");
}

// The stored "OpenPhotosFitted" value: only "0" opens photos at the standard size.
inline bool OpenPhotosFittedFromText(const QString& text) {
    return text.trimmed() != QLatin1String("0");
}

// The retouch tool that is on, if any.
enum class RetouchToolChoice { None, Pencil, Eyedropper, Smudge, Blur, Duplicate, Bucket, MakeUp };

struct WorkingState {
    QString StyleFolder;     // current hairstyle folder: "Styles1".."Styles5" or "User"
    bool ClosingAll = false; // Close All is closing every document
    bool FirstActivation = true;

    QString PhotoFileName;       // photo file handed to the next new document
    qint32 PastedPhotoCount = 0; // names the temporary files of pasted and acquired photos
    qint32 NextStyleNumber = 0;

    // Hairstyle size relative to its natural size, recorded when Move/Resize mode is entered.
    double StyleScaleX = 0.0;
    double StyleScaleY = 0.0;

    qint32 StyleSelectCount = 0; // select events in the hairstyle list since the last release on it

    // Retouch tools: at most one is on.
    RetouchToolChoice Tool = RetouchToolChoice::None;
    bool PencilTool() const { return Tool == RetouchToolChoice::Pencil; }
    bool EyedropperTool() const { return Tool == RetouchToolChoice::Eyedropper; }
    bool SmudgeTool() const { return Tool == RetouchToolChoice::Smudge; }
    bool BlurTool() const { return Tool == RetouchToolChoice::Blur; }
    bool DuplicateTool() const { return Tool == RetouchToolChoice::Duplicate; }
    bool BucketTool() const { return Tool == RetouchToolChoice::Bucket; }
    bool MakeUpTool() const { return Tool == RetouchToolChoice::MakeUp; }

    bool LassoMode = false;
    bool ColorLock = false;

    // Hairstyles drawn with feathered, fringe-free edges ("SmoothEdges"); off
    // gives the plain colour-keyed picture.
    bool SmoothEdges = true;
    // Placing a hairstyle, Next Hairstyle and the hairstyle sheets fit every
    // hairstyle to the face ("FitEachHairstyle"); off keeps the recorded place and scale.
    bool FitEachHairstyle = true;
    // A photo opened from a file, the clipboard or a scan gets a window as large as
    // the work area allows at its shape ("OpenPhotosFitted"); off, the standard size.
    bool OpenPhotosFitted = true;

    // Hidden work views of the colour mix: the picture mixed and the colour laid over it.
    QImage colourMixPicture;
    QImage colourMixTint;

    // The colour panel's buffers: the captured picture as last adjusted, and
    // the untouched copy every slider event starts again from (24-bit).
    TFastDIB WorkDib;
    TFastDIB BaseDib;
    QImage TintBitmap; // exists only while Tint Hairstyle runs

    void clearToolFlags() { Tool = RetouchToolChoice::None; }
};
