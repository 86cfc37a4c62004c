#pragma once

#include <QWidget>

class Document;
class MainContext;
class QImage;
class QPushButton;
class QToolButton;
class ThumbnailList;

// The Gallery tab: the finished compositions in the Gallery folder, and Add to
// Gallery, which stores the active document there as the next numbered JPEG.
class GalleryPanel : public QWidget {
    Q_OBJECT
public:
    explicit GalleryPanel(MainContext& main, QWidget* parent = nullptr);

    // The folder the list shows and Add to Gallery stores in: the workspace's
    // Gallery folder, or the chosen client's, whose looks are stored at the
    // photo's full resolution (Export Full Size's composition).
    QString folder() const;
    void setFolder(const QString& folder, bool fullSizeLooks);
    void RefreshGallery();
    // Stores a picture as the next numbered JPEG of the gallery and reloads the
    // list; a failure is shown in an error box over errorParent (the main
    // window when none). Returns the path written, or an empty string.
    QString StorePicture(const QImage& picture, QWidget* errorParent = nullptr);
    void deleteGallery();
    void toggleGalleryListSize();
    void showGalleryPage();

    ThumbnailList* ImageEnMView3;
    QPushButton* BT_DELGALLERY;
    QToolButton* BT_VERGALLERY;
    QToolButton* BTMAX3;

signals:
    // Add to Gallery begins in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();
    // The tab's Maximize button: the side panel over the whole window, or back.
    void maximizeToggled();
    // Add to Gallery shows a hidden side panel first, laid out at once, so that a
    // maximized document has its final size for the snapshot.
    void sidePanelNeeded();
    // Add to Gallery stored the document's look as the file path.
    void lookStored(const QString& path, Document& document);

private:
    MainContext& m_main;
    QString m_folder; // empty: the workspace's Gallery folder
    bool m_fullSizeLooks = false;
};
