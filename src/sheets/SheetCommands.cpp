/*
 * Opens the sheet windows for the main window's commands and keeps track of them. The hairstyle
 * and Print Preview commands first signal for the Move, Resize Hairstyle mode. openHairstyleSheet,
 * ShowGalleryPage and printPreview then build a window, present maximizes it, and a Show function
 * fills its first page. m_sheets holds QPointers, so sheets that free themselves on close read as
 * null and are pruned the next time one is presented.
 */
#include "sheets/SheetCommands.h"

#include "components/platform/FileChecks.h"
#include "core/Document.h"
#include "core/HairstyleDisplayNames.h"
#include "core/HairstyleLibrary.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"
#include "sheets/SheetWindow.h"

#include <QScreen>
#include <utility>

SheetCommands::SheetCommands(MainContext& main) : m_main(main) {}

SheetCommands::~SheetCommands() {
    // Sheets still open are deleted along with this object; a sheet already freed reads as null,
    // and deleting null does nothing.
    for (const QPointer<SheetWindow>& sheet : std::as_const(m_sheets))
        delete sheet.data();
}

void SheetCommands::seeTwentyOne() {
    emit moveResizeModeRequested();
    // Called with no sheet, so a new 21-cell sheet opens; nothing opens when no document is
    // active.
    ShowHairstyles21();
}

void SheetCommands::seeEight() {
    emit moveResizeModeRequested();
    ShowHairstyles8();
}

void SheetCommands::seeGallery() {
    ShowGalleryPage();
}

void SheetCommands::printPreview() {
    emit moveResizeModeRequested();
    WaitCursor wait;
    // Print Preview shows the open documents on a single eight-cell page.
    auto* sheet = new EightCellSheet(m_main, SheetWindow::Kind::Documents);
    present(sheet);
    sheet->ShowDocuments();
}

SheetWindow* SheetCommands::ShowHairstyles21(SheetWindow* sheet) {
    if (!sheet)
        sheet = openHairstyleSheet(21);
    if (sheet)
        sheet->ShowHairstylesPage();
    return sheet;
}

SheetWindow* SheetCommands::ShowHairstyles8(SheetWindow* sheet) {
    if (!sheet)
        sheet = openHairstyleSheet(8);
    if (sheet)
        sheet->ShowHairstylesPage();
    return sheet;
}

SheetWindow* SheetCommands::ShowGalleryPage(SheetWindow* sheet) {
    if (!sheet) {
        WaitCursor wait;
        sheet = new TwentyOneCellSheet(m_main, SheetWindow::Kind::Gallery);
        present(sheet);
    }
    // A gallery sheet needs no document, so here the sheet is never null.
    sheet->ShowGalleryPage();
    return sheet;
}

SheetWindow* SheetCommands::openHairstyleSheet(int cells) {
    Document* document = m_main.activeDocument();
    // Without an active document no window is built, and nullptr goes back to the caller.
    if (!document)
        return nullptr;
    WaitCursor wait;
    SheetWindow* sheet =
        cells == 21 ? static_cast<SheetWindow*>(new TwentyOneCellSheet(m_main, SheetWindow::Kind::Hairstyles))
                    : new EightCellSheet(m_main, SheetWindow::Kind::Hairstyles);
    // The title names the style folder and type current when the sheet opens; it does not follow
    // later changes.
    sheet->setWindowTitle(HairstyleLibrary::FolderDisplayName(m_main.state().StyleFolder) +
                          QStringLiteral(": ") +
                          HairstyleLibrary::TypeDisplayName(m_main.currentTypeIndex()));
    present(sheet);
    sheet->AttachDocument(document);
    return sheet;
}

void SheetCommands::present(SheetWindow* sheet) {
    // Drops entries whose sheet has been freed since, so the list does not keep growing with every
    // sheet ever opened.
    m_sheets.removeAll(nullptr);
    m_sheets.append(sheet);
    // Without a window manager maximizing does nothing: take the screen's free area as well.
    if (QScreen* screen = m_main.mainWidget()->screen())
        sheet->setGeometry(screen->availableGeometry());
    sheet->showMaximized();
    sheet->activateWindow();
}

QList<SheetWindow*> SheetCommands::openSheets() const {
    QList<SheetWindow*> open;
    for (const QPointer<SheetWindow>& sheet : m_sheets)
        if (sheet && sheet->isVisible())
            open.append(sheet.data());
    return open;
}

void SheetCommands::CloseAll() {
    for (const QPointer<SheetWindow>& sheet : std::as_const(m_sheets))
        if (sheet)
            sheet->close();
}
