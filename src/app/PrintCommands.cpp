// The main window's printing commands: Print (the active document) and Print
// Setup. The dialog and the page placement are the print component's.
#include "app/MainWindow.h"

#include "collections/DocumentSnapshot.h"
#include "collections/FullSizeComposition.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/printing/PicturePrinting.h"
#include "components/widgets/BackgroundWork.h"

#include "core/Document.h"

#include <QApplication>
#include <QPointer>

#include <cmath>

void MainWindow::bindPrintHandlers() {
    bindHandler(CommandId::Print, [this] { print(); });
    bindHandler(CommandId::PrintSetup, [this] { printSetup(); });
    // The print component shows its messages in the language of the moment.
    PicturePrinting::SetMessageSource([this] {
        return PicturePrinting::Messages{
            MessageText(QStringLiteral("Label42")), MessageText(QStringLiteral("Label43")),
            MessageText(QStringLiteral("Label44")), MessageText(QStringLiteral("Label45")),
            MessageText(QStringLiteral("Label46"))};
    });
}

void MainWindow::releasePrintHandlers() {
    PicturePrinting::SetMessageSource({});
}

PicturePrinting::FullResolutionOffer MainWindow::FullResolutionPrint(Document* document) {
    PicturePrinting::FullResolutionOffer offer;
    if (!document)
        return offer;
    // On at start when the photo's file has more pixels than the window shows.
    const QSize file = PhotoFileSize(*document);
    const QSize window = document->size();
    offer.chosen =
        file.isValid() && qint64(file.width()) * file.height() > qint64(window.width()) * window.height();
    offer.make = [this, doc = QPointer<Document>(document)](QString* error) -> QImage {
        if (!doc)
            return {};
        // Made on a worker from copies of the document, which may close meanwhile.
        BackgroundWork::Texts texts;
        texts.title = PicturePrinting::CommandTitle(command(CommandId::Print)->text());
        texts.label = Wording::Text("Making the picture at full resolution...");
        std::optional<FullSizeComposition> made = BackgroundWork::Run(
            this, texts, [source = TakeFullSizeSource(*doc)](BackgroundWork::Progress& progress) {
                return ComposeFullSize(source, &progress);
            });
        if (!made)
            return {}; // cancelled
        FullSizeComposition& composition = *made;
        if (!composition.ok()) {
            *error = MessageText(QStringLiteral("Label72")).arg(composition.error);
            return {};
        }
        // At the screen picture's printed size in the Normal size mode: its pixels are smaller.
        QImage& picture = composition.picture;
        const double screenDpm = 96.0 / 0.0254;
        picture.setDotsPerMeterX(int(std::lround(screenDpm * composition.scaleX)));
        picture.setDotsPerMeterY(int(std::lround(screenDpm * composition.scaleY)));
        return picture;
    };
    return offer;
}

void MainWindow::print() {
    QImage page;
    {
        const WaitCursor wait;
        // The mode reset first, so the hairstyle carries no grab handles; then
        // the window as the user sees it, 24-bit.
        page = SnapshotActiveDocument(*this, [this] { enterMoveResizeMode(); });
        if (page.isNull())
            return;
        PicturePrinting::WhitenTopRowAndLeftColumn(page);
    }
    // The dialog is the user's to work in, under the normal cursor; it shows
    // the wait cursor itself while it prints.
    PicturePrinting::PrintWithDialog(this, page, FullResolutionPrint(activeDocument()));
}

void MainWindow::printSetup() {
    PicturePrinting::RunPrinterSetup(this, command(CommandId::PrintSetup)->text());
}
