#include "catalogue/HairstylePlacement.h"

#include "components/platform/Dialogs.h"
#include "components/widgets/DesignerPanel.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/FaceFit.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"

#include <QApplication>
#include <QFileInfo>
#include <optional>

HairstylePlacement::HairstylePlacement(MainContext& main) : m_main(main) {
    main.bindHandler(CommandId::NextHairstyle, [this] { nextHairstyle(); });
    main.bindHandler(CommandId::FitToFace, [this] { fitToFace(); });
    main.bindHandler(CommandId::ShowHairstyle, [this] { showHairstyle(); });
    main.bindHandler(CommandId::HideHairstyle, [this] { hideHairstyle(); });
}

void HairstylePlacement::PlaceHairstyle(const QString& path) {
    WorkingState& s = m_main.state();
    if (!m_main.activeDocument()) {
        // A left click selects twice; the message shows once per click.
        if (s.StyleSelectCount < 2)
            Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label4")));
        return;
    }
    emit moveResizeModeRequested();
    Document* doc = m_main.activeDocument();
    doc->RT1->clearSelection();
    const qint32 number = HairstyleLibrary::NumberOfFileName(QFileInfo(path).fileName());
    const int typeIndex = m_main.currentTypeIndex();
    // A file removed since the list was loaded: the message names it and the
    // document keeps the hairstyle it shows.
    // A left click runs this twice: a hairstyle that failed on the first run
    // is not tried (and reported) again on the second.
    if (s.StyleSelectCount < 2)
        m_failedPath.clear();
    else if (path == m_failedPath)
        return;
    if (number <= 0 || !doc->LoadHairstyle(s.StyleFolder, typeIndex, number, true)) {
        m_failedPath = path;
        return;
    }
    doc->hairstyleOverlay->setEnabled(true);
    doc->hairstyleOverlay->show();
    doc->model().setHairstyleIdentity(s.StyleFolder, typeIndex, number);
    doc->UpdateCaption();
    fitIfWanted(*doc);
}

void HairstylePlacement::fitIfWanted(Document& doc) {
    if (!m_main.state().FitEachHairstyle)
        return;
    const QString path = HairstyleLibrary::HairstylePath(m_main.ProgramDir(), doc.model().styleFolder(),
                                                         doc.model().styleType(), doc.model().styleNumber());
    if (const std::optional<StylePlacement> fitted = FaceFit::FitQuietly(m_main, doc, path, doc.ImageAux2))
        doc.model().setPlacement(*fitted);
}

void HairstylePlacement::fitToFace() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    emit moveResizeModeRequested();
    const QString path =
        HairstyleLibrary::HairstylePath(m_main.ProgramDir(), doc->model().styleFolder(),
                                        doc->model().styleType(), doc->model().styleNumber());
    FaceFit::Fit fit;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fit = FaceFit::FitFor(*doc, path, doc->ImageAux2);
        QApplication::restoreOverrideCursor();
    }
    if (fit.outcome != FaceFit::Outcome::Fitted) {
        // Nothing moves: the hairstyle stays where the user left it.
        Dialogs::ShowInformation(m_main.mainWidget(), FaceFit::MessageFor(m_main, fit));
        return;
    }
    doc->model().setPlacement(fit.placement);
    doc->hairstyleOverlay->setEnabled(true);
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->update();
    // The mode reset records the fitted place and scale, as after a drag:
    // Next Hairstyle and the sheets carry them on.
    emit moveResizeModeRequested();
}

void HairstylePlacement::nextHairstyle() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The new document carries the folder and type of the one it follows; the
    // catalogue keeps showing what its buttons say.
    // The new document lays its hairstyle where this one shows it, turned as it is.
    const StylePlacement& placement = doc->model().placement();
    Document* next = m_main.CreateDocument(DocumentSource::NextHairstyle(
        doc->model().photoFile(), doc->model().styleFolder(), doc->model().styleType(),
        doc->model().styleNumber(), doc->unturnedViewBounds().topLeft(), doc->photoView->size(),
        placement.angle, placement.mirrored, doc->PhotoName));
    if (next)
        fitIfWanted(*next);
    QApplication::restoreOverrideCursor();
}

void HairstylePlacement::showHairstyle() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    m_main.state().LassoMode = false;
    emit moveResizeModeRequested();
    doc->hairstyleOverlay->setEnabled(true);
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->update();
    m_main.showSidePage(SidePage::Colors, true);
}

void HairstylePlacement::hideHairstyle() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    doc->hairstyleOverlay->setEnabled(false);
    doc->hairstyleOverlay->hide();
    doc->photoView->update();
    m_main.showSidePage(SidePage::Colors, true);
}

void HairstylePlacement::updateColour() {
    Document* doc = m_main.activeDocument();
    if (doc && !doc->hairstyleOverlay->isHidden())
        doc->ImageAux2 = doc->hairstyleOverlay->picture().copy();
}
