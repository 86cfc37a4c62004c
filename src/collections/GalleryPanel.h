#pragma once

#include <QWidget>

class MainContext;
class QPushButton;
class QToolButton;
class ThumbnailList;

// The Gallery tab: the finished compositions in the Gallery folder.
class GalleryPanel : public QWidget {
    Q_OBJECT
public:
    explicit GalleryPanel(MainContext& main, QWidget* parent = nullptr);

    void RefrescaGaleria();

    ThumbnailList* ImageEnMView3;
    QPushButton* BT_DELGALLERY;
    QToolButton* BT_VERGALLERY;
    QToolButton* BTMAX3;

private:
    MainContext& m_main;
};
