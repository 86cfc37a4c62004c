#pragma once

#include <QPoint>
#include <QTransform>
#include <Qt>
#include <cmath>

class Document;

// One retouch tool (pencil, eyedropper, paint bucket, blur, smudge, duplicate,
// make-up). The document's mouse handlers of the photo and of the hairstyle
// picture hand every press, move and release to the tool that is on, so a new
// tool is one more class, not one more branch in the document.
class RetouchTool {
public:
    enum class Target { Photo, Hairstyle };

    // The pointer of a mouse event: where it is in the client coordinates of the
    // control that received the event, and how those map to the picture's pixels
    // (one to one once the photo is fitted to its window; through the zoom or the
    // hairstyle's stretch otherwise).
    struct Pointer {
        QPoint client;
        QTransform toPicture;

        // The picture pixel under the screen pixel (dx, dy) away from the pointer:
        // the tools act where the tips drawn in their cursors fall.
        QPoint at(int dx, int dy) const {
            const QPointF p = toPicture.map(QPointF(client.x() + dx + 0.5, client.y() + dy + 0.5));
            return {int(std::floor(p.x())), int(std::floor(p.y()))};
        }
    };

    virtual ~RetouchTool() = default;

    virtual void press(Document& document, Target target, const Pointer& pointer, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers) = 0;
    virtual void move(Document& document, Target target, const Pointer& pointer,
                      Qt::MouseButtons buttons) = 0;
    virtual void release(Document& document, Target target, const Pointer& pointer,
                         Qt::MouseButton button) = 0;
};
