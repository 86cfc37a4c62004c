#pragma once

#include "core/CommandId.h"
#include "imaging/HairSegmentation.h"

#include <QImage>
#include <QObject>

#include <functional>

class Document;
class MainContext;

class SelectionCommands;

// Select Own Hair and Hide Own Hair on the active document. The hair is found
// off the window's thread (BackgroundWork: the wait cursor, past half a second
// a progress bar with Cancel); a cancelled search, or one whose document closed
// or whose photo changed meanwhile, leaves the photo and the selection as they
// were.
class OwnHairCommands : public QObject {
    Q_OBJECT
public:
    OwnHairCommands(MainContext& main, SelectionCommands& selection);

    void selectOwnHair(); // Select Own Hair
    void hideOwnHair();   // Hide Own Hair

    // Whether a search runs now.
    bool busy() const { return m_busy; }

    // Where the document's hairstyle covers its photo (Format_Grayscale8 of the
    // photo's size, non-zero under the hairstyle); all zero when none is shown.
    static QImage HairstyleCoverage(const Document& document);

signals:
    // A search ended: found or not, cancelled or dropped.
    void finished();

private:
    struct Search {
        HairSegmentation::Outcome outcome = HairSegmentation::Outcome::NoFace;
        QString missingFile;
        QImage mask;  // the hair (Select) or the area rebuilt (Hide)
        QImage photo; // Hide: the photo with the hair hidden
        QImage avoid; // Hide: the whole hair, which lends no colour to the fill
        QImage skin;  // Hide: the head, where the fill is skin
    };
    using Work = std::function<Search(const HairSegmentation::Progress&)>;
    using Done = std::function<void(Document&, const Search&)>;

    // Runs work off the window's thread and waits for it; done runs when it
    // ends, unless it was cancelled or the document closed or its photo
    // changed meanwhile.
    void runForActiveDocument(CommandId command, const QString& text, const Work& work, const Done& done);
    // The message for an outcome other than Found; false when there is none to give.
    bool tellWhy(const Search& outcome);

    MainContext& m_main;
    SelectionCommands& m_selection;
    bool m_busy = false;
};
