#pragma once

#include <QWidget>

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

    void RefrescaGaleria();
    // Stores a picture as the next numbered JPEG of the gallery and reloads the
    // list; a failure is shown in an error box over errorParent (the main
    // window when none). Returns the path written, or an empty string.
    QString StorePicture(const QImage& picture, QWidget* errorParent = nullptr);
    void BT_DELGALLERYClick();
    void BTMAX3Click();
    void BT_GALLERYClick();

    ThumbnailList* ImageEnMView3;
    QPushButton* BT_DELGALLERY;
    QToolButton* BT_VERGALLERY;
    QToolButton* BTMAX3;

private:
    MainContext& m_main;
};
