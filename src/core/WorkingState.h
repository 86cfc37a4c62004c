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

// The stored "FitEachHairstyle" value: only "1" turns fitting on.
inline bool FitEachHairstyleFromText(const QString& text) {
    return text.trimmed() == QLatin1String("1");
}

struct WorkingState {
    QString StyleFolder;     // current hairstyle folder: "Styles1".."Styles5" or "User"
    bool ClosingAll = false; // Close All is closing every document
    bool FirstActivation = true;

    // A document is being created from a file, the clipboard or as the next hairstyle.
    bool OpeningFromFile = false;
    bool OpeningFromClipboard = false;
    bool OpeningNextStyle = false;

    QString PhotoFileName;       // photo file handed to the next new document
    qint32 PastedPhotoCount = 0; // names the temporary files of pasted and acquired photos
    qint32 NextStyleNumber = 0;
    qint32 NextStyleLeft = 0;
    qint32 NextStyleTop = 0;
    qint32 NextPhotoWidth = 0;
    qint32 NextPhotoHeight = 0;

    // Hairstyle size relative to its natural size, recorded when Move/Resize mode is entered.
    double StyleScaleX = 0.0;
    double StyleScaleY = 0.0;

    qint32 StyleSelectCount = 0; // select events in the hairstyle list since the last release on it

    // Retouch tools: at most one is on.
    bool PencilTool = false;
    bool EyedropperTool = false;
    bool SmudgeTool = false;
    bool BlurTool = false;
    bool DuplicateTool = false;
    bool BucketTool = false;
    bool MakeUpTool = false;

    bool LassoMode = false;
    bool ColorLock = false;

    // Hairstyles drawn with feathered, fringe-free edges ("SmoothEdges"); off
    // gives the plain colour-keyed picture.
    bool SmoothEdges = true;
    // Placing a hairstyle, Next Hairstyle and the hairstyle sheets fit every
    // hairstyle to the face ("FitEachHairstyle"); off keeps the recorded place and scale.
    bool FitEachHairstyle = false;

    // Hidden work views: scratch pictures through which commands pass the active
    // document's pictures (snapshots, hairstyle copies, the colour mix).
    QImage ImageEnView1;
    QImage ImageEnView2;
    QImage ImageEnView3;

    // The colour panel's buffers: the captured picture as last adjusted, and
    // the untouched copy every slider event starts again from (24-bit).
    TFastDIB WorkDib;
    TFastDIB BaseDib;
    QImage TintBitmap; // exists only while Tint Hairstyle runs

    void clearToolFlags() {
        PencilTool = EyedropperTool = SmudgeTool = BlurTool = DuplicateTool = BucketTool = MakeUpTool = false;
    }
};
