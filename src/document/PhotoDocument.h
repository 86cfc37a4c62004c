#pragma once

#include "core/Document.h"

#include <QImage>

class MainContext;
struct DocumentSource;

// The document window: one photo in its view with the hairstyle picture laid
// over it, on the designer panel that drags and stretches the hairstyle.
class PhotoDocument : public Document {
    Q_OBJECT
public:
    explicit PhotoDocument(MainContext& main, QWidget* parent = nullptr);

    // Builds the document from its source. Returns false, after telling the
    // user why, when there is no photo to show.
    bool createContents(const DocumentSource& source);

    // The standard client size of a new document (the photo fitted inside it).
    static constexpr QSize StandardClientSize{243, 315};
    // The client size of a photo opened fitted to the room it may take: as large as
    // the room allows at the photo's shape, with the view's 1-pixel border; the
    // standard size when there is no room given, or less room than that.
    static QSize FittedClientSize(QSize photo, QSize room);

    QImage WindowSnapshot() const override;
    void designerControlSelected() override;
    void RestoreHairBackground() override;
    bool LoadHairstyle(const QString& folder, int typeIndex, qint32 number, bool reportMissing) override;
    void UpdateCaption() override;
    void SavePhotoUndo() override;
    void RestorePhotoUndo() override;
    void AutoSavePhotoUndo() override;
    void UndoPhotoStep() override;
    void RedoPhotoStep() override;
    void GoToHistoryStep(int index) override;
    void TakeHairstyleSnapshot() override;
    bool HairstyleShown() const override;
    void SetClientSize(QSize size) override;
    void AlignPhotoViewToClient() override;
    bool IsMaximized() const override;
    bool StartsNormalSize() const override { return m_startsNormal; }

    // Turns the hairstyle about its centre, counter-clockwise for positive degrees
    // (Ctrl+Page Up and Ctrl+Page Down, by 5 with Shift).
    void TurnHairstyle(double degrees);

    // Lasso mode: the selection changed, a key went down in the photo view.
    void photoSelectionChanged();
    void photoViewKeyDown(int key);

    QSize sizeHint() const override { return m_clientSize; }

signals:
    // The user chose Save for work about to be closed: Save As on this document,
    // which is active by then. The document closes only when nothing is left unsaved.
    void saveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loadPhotoFromFile(const QString& path);
    bool loadPhotoFromClipboard(QImage pasted);
    void windowKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Work not saved is about to go: Save, Discard or Cancel. True when the document may close.
    bool askToKeepWork();
    // Hands a mouse event on the photo or the hairstyle to the retouch tool that is on.
    // True when the event is the tool's alone.
    bool dispatchToTool(QObject* watched, QEvent* event);
    void watchKeys(QWidget* widget);
    // Shows the history's current step: its photo, and its hairstyle snapshot when
    // the same hairstyle was changed since. The photo shown holds step shownStep
    // exactly (-1: not known to hold any).
    void showCurrentStep(int shownStep);
    // What changed since the current step is saved as a step of its own, so
    // that Redo (or the history window) can bring it back; a new change drops
    // the steps Redo could reach. Returns the step the picture now is.
    int settleCurrentStep();

    MainContext& m_main;
    QSize m_clientSize = StandardClientSize;
    bool m_startsNormal = false;
};
