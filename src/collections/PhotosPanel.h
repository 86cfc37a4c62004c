#pragma once

#include <QWidget>

class MainContext;
class QPushButton;
class QToolButton;
class ThumbnailList;

// The Photos tab: the user's portraits in the Photos folder; releasing the mouse
// over one opens it as a new document. Save As lives here too: its default
// folder is Photos, and the list is reloaded after every save.
class PhotosPanel : public QWidget {
    Q_OBJECT
public:
    explicit PhotosPanel(MainContext& main, QWidget* parent = nullptr);

    // The folder the list shows and Save As starts in: the workspace's Photos
    // folder, or the chosen client's.
    QString folder() const;
    void setFolder(const QString& folder);
    void RefreshPhotos();
    void photosListClicked(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void deletePhotos();
    void togglePhotosListSize();
    void saveAs(); // also BT_SALVAR
    void exportFullSize();

    ThumbnailList* photoList;
    QPushButton* BTDELETE;
    QToolButton* BTMAX1;

signals:
    // Opening a photo, Save As and Export Full Size begin in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();
    // The tab's Maximize button: the side panel over the whole window, or back.
    void maximizeToggled();

private:
    MainContext& m_main;
    QString m_folder; // empty: the workspace's Photos folder
};
