#pragma once

#include <QPoint>
#include <Qt>

class Document;

// One retouch tool (pencil, eyedropper, paint bucket, blur, smudge, duplicate,
// make-up). The document's mouse handlers of the photo and of the hairstyle
// picture hand every press, move and release to the tool that is on, so a new
// tool is one more class, not one more branch in the document. Points are in
// the picture's own pixel coordinates.
class RetouchTool {
public:
    enum class Target { Photo, Hairstyle };

    virtual ~RetouchTool() = default;

    virtual void press(Document& document, Target target, QPoint point, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers) = 0;
    virtual void move(Document& document, Target target, QPoint point, Qt::MouseButtons buttons) = 0;
    virtual void release(Document& document, Target target, QPoint point, Qt::MouseButton button) = 0;
};
