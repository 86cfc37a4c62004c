/*
 * Reads the clipboard image and refuses it, after telling the user in a dialog, when there is none
 * or it holds more than Pictures::MaxPixels pixels; a refused image is returned as a null QImage.
 */
#include "core/ClipboardPhoto.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/Wording.h"
#include "core/MainContext.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

QImage TakeClipboardPhoto(MainContext& main) {
    QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull()) {
        Dialogs::ShowInformation(main.mainWidget(), main.MessageText(QStringLiteral("Label2")));
        return {};
    }
    // The product is taken in qint64, so a large width times height cannot overflow int before the
    // comparison; the megapixels in the message are rounded down.
    if (qint64(pasted.width()) * pasted.height() > Pictures::MaxPixels) {
        Dialogs::ShowError(main.mainWidget(),
                           Wording::Text("The picture in the clipboard is too large (%1 x %2 "
                                         "pixels; this program takes at most %3 megapixels).")
                               .arg(pasted.width())
                               .arg(pasted.height())
                               .arg(Pictures::MaxPixels / 1'000'000));
        return {};
    }
    return pasted;
}
