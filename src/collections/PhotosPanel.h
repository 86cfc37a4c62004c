#pragma once

#include <QWidget>

class MainContext;
class QPushButton;
class QToolButton;
class ThumbnailList;

// The Photos tab: the user's portraits in the Photos folder; releasing the mouse
// over one opens it as a new document.
class PhotosPanel : public QWidget {
    Q_OBJECT
public:
    explicit PhotosPanel(MainContext& main, QWidget* parent = nullptr);

    void RefrescaFotos();
    void ImageEnMView1MouseUp(int row, Qt::MouseButton button);

    ThumbnailList* ImageEnMView1;
    QPushButton* BTDELETE;
    QToolButton* BTMAX1;

private:
    MainContext& m_main;
};
