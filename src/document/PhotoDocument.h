#pragma once

#include <QImage>
#include <QWidget>

class MainContext;
class DesignerPanel;
class PhotoView;
class HairstyleOverlay;

// A photo document: one photo with one hairstyle picture laid over it, and the
// values that remember where the photo came from and which hairstyle it shows.
class TF_FILHO : public QWidget {
    Q_OBJECT
public:
    explicit TF_FILHO(MainContext& main, QWidget* parent = nullptr);

    // Builds the document in the mode the main window flagged. Returns false,
    // after telling the user why, when there is no photo to show.
    bool FormCreate();

    // The client area as the user sees it: photo with the stretched hairstyle,
    // transparency applied, without grab handles; 24-bit.
    QImage WindowSnapshot() const;

    // A control was selected on the designer panel: the keyboard goes to the panel.
    void RT1SelectControl();

    // Makes the hairstyle's background white (and so transparent) again after recolouring.
    void RestoreHairBackground();

    // Loads hairstyle `number` of folder and type into the reference copy and the
    // overlay, at 0, 0 at its natural size. False, after a message naming the
    // file, when it cannot be read; the document then keeps what it showed.
    bool LoadHairstyle(const QString& folder, int typeIndex, qint32 number, bool reportMissing);
    void UpdateCaption();

    // The photo undo store: one full copy of the photo, restored without being consumed.
    void SavePhotoUndo();
    void RestorePhotoUndo();
    // Saves the photo first when the view's automatic undo is on (before a processing operation).
    void AutoSavePhotoUndo();
    // The hairstyle snapshot: a copy of the hairstyle picture in ImageAux2.
    void TakeHairstyleSnapshot();
    bool HairstyleShown() const;

    // Window sizes: the normal state with the given client size, and the photo
    // view taking the client area inside the panel's 1-pixel border.
    void SetClientSize(QSize size);
    void AlignPhotoViewToClient();
    bool IsMaximized() const;

    // Lasso mode: the selection changed, a key went down in the photo view.
    void Image1SelectionChange();
    void Image1KeyDown(int key);

    // Pasted photos start in the normal (not maximised) window state.
    bool StartsNormalSize() const { return m_startsNormal; }

    QSize sizeHint() const override { return m_clientSize; }

    // Controls.
    DesignerPanel* RT1;
    PhotoView* Image1;
    HairstyleOverlay* Image2;
    QImage ImageAux2; // reference copy of the hairstyle picture

    // Document values.
    QString lblFilename; // the photo's source file
    QString Hair;        // folder of the hairstyle shown
    QString lblTipo;     // type index of the hairstyle shown, as decimal text
    qint32 StyleNumber = 0;
    qint32 lbW = 0, lbH = 0;      // natural size of the hairstyle picture
    qint32 lbLeft = 0, lbTop = 0; // hairstyle position last recorded
    quint8 SmudgeDirection = 1;
    qint32 StrokeStartX = 0, StrokeStartY = 0;
    qint32 CloneSourceX = 0, CloneSourceY = 0;
    bool Drawing = false;

    QImage UndoPhoto; // the photo undo store: one full copy

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loadPhotoFromFile(const QString& path);
    bool loadPhotoFromClipboard();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void watchKeys(QWidget* widget);

    MainContext& m_main;
    QSize m_clientSize{243, 315};
    bool m_startsNormal = false;
};
