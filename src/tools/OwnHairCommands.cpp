/*
 * Runs hair segmentation for Select Own Hair and Hide Own Hair on a copy of the active document's
 * photo, inside BackgroundWork::Run, which waits until the work ends. runForActiveDocument refuses
 * to start while m_busy is set. When the work ends, it applies the result only if the same
 * document is still active and its photo's cache key has not changed; otherwise nothing is
 * applied. A Found result goes to the command's done step, and any other outcome goes to tellWhy
 * for a message. Select turns the hair mask into a selection in lasso mode. Hide first measures
 * where the hairstyle covers the photo, then removes that part from the hair, fills the rest from
 * its surroundings, and stores the result as one undo step.
 */
#include "tools/OwnHairCommands.h"

#include "components/platform/Dialogs.h"
#include "components/widgets/BackgroundWork.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/PhotoEdits.h"
#include "imaging/PhotoSelection.h"
#include "tools/SelectionCommands.h"

#include <QAction>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

using HairSegmentation::Outcome;

} // namespace

OwnHairCommands::OwnHairCommands(MainContext& main, SelectionCommands& selection)
    : m_main(main), m_selection(selection) {
    main.bindHandler(CommandId::SelectOwnHair, [this] { selectOwnHair(); });
    main.bindHandler(CommandId::HideOwnHair, [this] { hideOwnHair(); });
}

// Lays the hairstyle over black and over white. An opaque pixel comes out the same on both, giving
// 255, and a fully transparent one differs by 255 in each channel, giving 0. A half-transparent
// pixel differs by about 128 and gives about 127.
QImage OwnHairCommands::HairstyleCoverage(const Document& document) {
    const QImage& photo = document.photoView->photo();
    QImage covered(photo.size(), QImage::Format_Grayscale8);
    covered.fill(0);
    const StyleLayer layer = document.hairstyleLayer();
    const HairstyleOverlay* hairstyle = document.hairstyleOverlay;
    // Returns the all-zero image when there is no photo, when the layer is hidden, or when there
    // is no hairstyle picture.
    if (photo.isNull() || !layer.visible || !hairstyle || hairstyle->picture().isNull())
        return covered;
    // The hairstyle laid on black and on white: where the two agree it hides the photo.
    QImage onBlack(photo.size(), QImage::Format_BGR888), onWhite(photo.size(), QImage::Format_BGR888);
    onBlack.fill(Qt::black);
    onWhite.fill(Qt::white);
    const StylePlacement& placement = layer.placement;
    // The rectangle the placement gives the hairstyle picture at its own size, in photo
    // coordinates.
    const QRectF placed = placement.rect(hairstyle->picture().size());
    for (QImage* picture : {&onBlack, &onWhite}) {
        if (!placement.turned()) {
            HairstyleLayer::Lay(*picture, hairstyle->picture(), placed, hairstyle->smoothEdges());
            continue;
        }
        // A turned or mirrored hairstyle is laid centred on the placed rectangle, at the size its
        // turned picture covers. For example, centre (100, 80) and covers 60×40 give the rectangle
        // (70, 60, 60, 40).
        const HairstyleLayer::Turned turned =
            HairstyleLayer::Turn(hairstyle->picture(), placed.size(), placement.angle, placement.mirrored);
        const QPointF centre = placed.center();
        HairstyleLayer::Lay(*picture, turned.picture,
                            QRectF(centre.x() - turned.covers.width() / 2.0,
                                   centre.y() - turned.covers.height() / 2.0, turned.covers.width(),
                                   turned.covers.height()),
                            hairstyle->smoothEdges());
    }
    for (int y = 0; y < photo.height(); ++y) {
        const uchar* b = onBlack.constScanLine(y);
        const uchar* w = onWhite.constScanLine(y);
        uchar* out = covered.scanLine(y);
        for (int x = 0; x < photo.width(); ++x) {
            // Format_BGR888 has three bytes per pixel; the widest gap among the three channels is
            // taken as the spread.
            const int apart =
                std::max({w[3 * x] - b[3 * x], w[3 * x + 1] - b[3 * x + 1], w[3 * x + 2] - b[3 * x + 2]});
            // The clamp keeps the value a byte even if a channel is darker on white than on black.
            out[x] = uchar(255 - std::clamp(apart, 0, 255));
        }
    }
    return covered;
}

void OwnHairCommands::runForActiveDocument(CommandId command, const QString& text, const Work& work,
                                           const Done& done) {
    Document* active = m_main.activeDocument();
    // A command that arrives while a search is running does nothing.
    if (!active || m_busy)
        return;
    QPointer<Document> document(active);
    // The cache key changes when the photo is replaced or changed, so comparing it after the wait
    // shows whether the search's photo is still the one shown.
    const qint64 photoKey = active->photoView->photo().cacheKey();
    BackgroundWork::Texts texts;
    // The dialog title is the command's text without its mnemonic ampersand.
    texts.title = m_main.command(command)->text().remove(QLatin1Char('&'));
    texts.label = text;
    m_busy = true;
    const std::optional<Search> result =
        BackgroundWork::Run(m_main.mainWidget(), texts, [work](BackgroundWork::Progress& progress) {
            return work([&progress](int done, int total) {
                // The percent is done * 100 / total, with total at least 1 so a zero total cannot
                // divide by zero: 3 of 12 gives 25. Returning false asks the work to stop.
                progress.setPercent(done * 100 / std::max(1, total));
                return !progress.cancelled();
            });
        });
    // The flag is cleared before done runs, so done and the finished handlers see no search
    // running.
    m_busy = false;
    // Only the photo the search saw may take its result.
    if (result && document && document->photoView->photo().cacheKey() == photoKey &&
        m_main.activeDocument() == document.data()) {
        // An empty result runs neither done nor tellWhy.
        if (result->outcome == Outcome::Found)
            done(*document, *result);
        else
            tellWhy(*result);
    }
    // Emitted every time a search was started, whether its result was used or dropped.
    emit finished();
}

// Found and Cancelled give no message; each remaining outcome shows its own text, and
// CascadeMissing also names the missing file.
bool OwnHairCommands::tellWhy(const Search& outcome) {
    QString text;
    switch (outcome.outcome) {
    case HairSegmentation::Outcome::Found:
    case HairSegmentation::Outcome::Cancelled:
        return false;
    case HairSegmentation::Outcome::NoFace:
        text = m_main.MessageText(QStringLiteral("Label322"));
        break;
    case HairSegmentation::Outcome::NoHair:
        text = m_main.MessageText(QStringLiteral("Label323"));
        break;
    case HairSegmentation::Outcome::CascadeMissing:
        text = m_main.MessageText(QStringLiteral("Label324")).arg(outcome.missingFile);
        break;
    case HairSegmentation::Outcome::PictureTooSmall:
        text = m_main.MessageText(QStringLiteral("Label325"));
        break;
    }
    Dialogs::ShowInformation(m_main.mainWidget(), text);
    return true;
}

namespace {

// The face, then the hair around it.
HairSegmentation::Result FindHair(const QImage& photo, const HairSegmentation::Progress& progress,
                                  HairSegmentation::HeadResult& head) {
    // When the head cannot be measured, its outcome comes back in an empty Result with no mask,
    // and the hair is not searched.
    head = HairSegmentation::MeasureHead(photo);
    if (head.outcome != Outcome::Found) {
        HairSegmentation::Result none;
        none.outcome = head.outcome;
        return none;
    }
    return HairSegmentation::FindOwnHair(photo, head.head, progress);
}

} // namespace

void OwnHairCommands::selectOwnHair() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    // The work gets its own copy of the photo, so it never reads the document from the other
    // thread.
    const QImage photo = doc->photoView->photo();
    runForActiveDocument(
        CommandId::SelectOwnHair, m_main.MessageText(QStringLiteral("Label320")),
        [photo](const HairSegmentation::Progress& progress) {
            HairSegmentation::HeadResult head;
            const HairSegmentation::Result hair = FindHair(photo, progress, head);
            OwnHairCommands::Search out;
            out.outcome = hair.outcome;
            // Taken from the head measurement, where the CascadeMissing outcome comes from.
            out.missingFile = head.missingFile;
            out.mask = hair.mask;
            return out;
        },
        [this](Document& document, const Search& found) {
            // The lasso mode is where the colour panel and the virtual colours
            // work on a selection; it starts without one, so it comes first.
            m_selection.chooseLassoSelect();
            document.photoView->setSelection(PhotoSelection::FromMask(found.mask));
        });
}

void OwnHairCommands::hideOwnHair() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    const QImage photo = doc->photoView->photo();
    // Measured here, on the window's thread, before the work starts, because it reads the
    // document's hairstyle and placement.
    const QImage covered = HairstyleCoverage(*doc);
    runForActiveDocument(
        CommandId::HideOwnHair, m_main.MessageText(QStringLiteral("Label321")),
        [photo, covered](const HairSegmentation::Progress& progress) {
            // The search takes the first part of the bar, the fill the rest.
            const auto part = [&progress](int from, int span) {
                // Maps progress within one part onto the whole bar. With part(50, 50), 3 of 6
                // gives 50 + 3 * 50 / 6 = 75 of 100. Without a progress callback the work goes on.
                return HairSegmentation::Progress([&progress, from, span](int done, int total) {
                    return !progress || progress(from + done * span / std::max(1, total), 100);
                });
            };
            HairSegmentation::HeadResult head;
            const HairSegmentation::Result hair = FindHair(photo, part(0, 50), head);
            OwnHairCommands::Search out;
            out.outcome = hair.outcome;
            out.missingFile = head.missingFile;
            if (hair.outcome != Outcome::Found)
                return out;
            out.mask = HairSegmentation::HideArea(hair.mask, covered, head.head);
            // The outcome stays Found while the photo stays null, so done runs and shows the
            // Label326 message instead of changing anything.
            if (MaskBounds(out.mask).isEmpty()) // all of it under the hairstyle: nothing to do
                return out;
            // The hair left under the hairstyle lends no colour to the fill.
            out.avoid = hair.mask;
            // Inside the head the face's skin continues up to the hair left.
            out.skin = HairSegmentation::HeadSkin(head.head, photo.size());
            out.photo =
                HairSegmentation::FillFromSurroundings(photo, out.mask, out.avoid, out.skin, part(50, 50));
            // A null fill with hair left to hide counts as cancelled, so neither done nor a
            // message follows.
            if (out.photo.isNull())
                out.outcome = Outcome::Cancelled;
            return out;
        },
        [this](Document& document, const Search& hidden) {
            // The photo is null here only when none of the hair was left outside the hairstyle.
            if (hidden.photo.isNull()) {
                Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label326")));
                return;
            }
            // One undo step: the photo before, then the photo without the hair.
            document.SavePhotoUndo();
            const QImage before = document.photoView->photo();
            document.photoView->setPhoto(hidden.photo);
            // The edit is recorded with the photo before it and the same three masks the fill
            // used.
            document.NotePhotoEdit(before, PhotoEdits::Fill(hidden.mask, hidden.avoid, hidden.skin));
            document.SavePhotoUndo();
        });
}
