#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class MainContext;
class SheetWindow;

// The main window's commands that open sheets: See 21 and See 8 Hairstyles,
// See 21 Gallery Photos and Print Preview. Each opens a new sheet; the sheets
// live on their own until closed, and all close when the program ends.
class SheetCommands : public QObject {
    Q_OBJECT
public:
    explicit SheetCommands(MainContext& main);
    ~SheetCommands();
    SheetCommands(const SheetCommands&) = delete;
    SheetCommands& operator=(const SheetCommands&) = delete;

    void seeTwentyOne();
    void seeEight();
    void seeGallery();
    void printPreview();

    // Fill the next page of a sheet of that kind; with no sheet given, open one
    // first. Return the sheet (nullptr when a hairstyle sheet has no document).
    SheetWindow* ShowHairstyles21(SheetWindow* sheet = nullptr);
    SheetWindow* ShowHairstyles8(SheetWindow* sheet = nullptr);
    SheetWindow* ShowGalleryPage(SheetWindow* sheet = nullptr);

    // The sheets open now, oldest first.
    QList<SheetWindow*> openSheets() const;
    void CloseAll();

signals:
    // The hairstyle sheets and Print Preview begin in the Move, Resize Hairstyle
    // mode, so that they show the hairstyle where it was last placed.
    void moveResizeModeRequested();

private:
    SheetWindow* openHairstyleSheet(int cells);
    void present(SheetWindow* sheet);

    MainContext& m_main;
    QList<QPointer<SheetWindow>> m_sheets;
};
