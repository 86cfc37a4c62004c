#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class MainContext;
class QListWidget;
class QToolButton;
class RolloutPanel;
class ThumbnailList;

// The Styles tab: the roll-out with the folder and type buttons, and the
// numbered thumbnails of the current folder and type.
class StylesPanel : public QWidget {
    Q_OBJECT
public:
    StylesPanel(MainContext& main, QListWidget* typeList, QWidget* parent = nullptr);

    // Start-up: puts down the folder and type buttons the stored values name;
    // values that name nothing known leave the design-time pair.
    void RestoreSelection(const QString& stylesButton, const QString& typeButton);

    void RefreshStyles();
    void FolderButtonClick(int folderIndex); // BTS1Click .. BTS5Click, BTUSClick
    void TypeButtonClick(int typeIndex);     // BTCCClick .. BTFMClick
    void stylesListClicked(int row, Qt::MouseButton button);
    void stylesListSelected(int row);
    void showStylesPage();
    void toggleStylesListSize();
    // Brings the Styles tab to the front on the folder and type of the hairstyle
    // file at path, with its thumbnail selected (not placed on a photo).
    void ShowHairstyle(const QString& folder, int typeIndex, const QString& path);
    // The roll-out's caption in the language just set.
    void LanguageChanged();

    // Lays the hairstyle of a file over the active photo; bound by the placing code.
    std::function<void(const QString& path)> PlaceHairstyle;

    RolloutPanel* JvRollout1;
    ThumbnailList* stylesList;
    QToolButton* BTMAX2;
    QList<QToolButton*> FolderButtons; // BTS1 .. BTS5, BTUS
    QList<QToolButton*> TypeButtons;   // BTCC .. BTFM

signals:
    // The tab's Maximize button: the side panel over the whole window, or back.
    void maximizeToggled();

private:
    void setRolloutCaption(const QString& separator);

    MainContext& m_main;
    QListWidget* m_typeList;
    QString m_rolloutSeparator = QStringLiteral(" - ");
};
