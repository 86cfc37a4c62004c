// The main window's printing commands: Print (the active document) and Print
// Setup. The dialog and the page placement are the print component's.
#include "app/MainWindow.h"

#include "collections/DocumentSnapshot.h"
#include "components/FileChecks.h"
#include "components/PicturePrinting.h"

#include <QApplication>

void TF_HAIR::bindPrintHandlers() {
    bindHandler(CommandId::Imprimir1, [this] { Imprimir1Click(); });
    bindHandler(CommandId::ConfigurarImpressora1, [this] { ConfigurarImpressora1Click(); });
    // The print component shows its messages in the language of the moment.
    PicturePrinting::SetMessageSource([this] {
        return PicturePrinting::Messages{
            MessageText(QStringLiteral("Label42")), MessageText(QStringLiteral("Label43")),
            MessageText(QStringLiteral("Label44")), MessageText(QStringLiteral("Label45")),
            MessageText(QStringLiteral("Label46"))};
    });
}

void TF_HAIR::releasePrintHandlers() {
    PicturePrinting::SetMessageSource({});
}

void TF_HAIR::Imprimir1Click() {
    {
        const WaitCursor wait;
        // The mode reset first, so the hairstyle carries no grab handles; then
        // the window as the user sees it, 24-bit, into the work view.
        if (!SnapshotActiveDocument(*this))
            return;
        PicturePrinting::WhitenTopRowAndLeftColumn(m_state.ImageEnView1);
    }
    // The dialog is the user's to work in, under the normal cursor; it shows
    // the wait cursor itself while it prints.
    PicturePrinting::PrintWithDialog(this, m_state.ImageEnView1);
}

void TF_HAIR::ConfigurarImpressora1Click() {
    PicturePrinting::RunPrinterSetup(this);
}
