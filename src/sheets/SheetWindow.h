#pragma once

#include "core/DocumentModel.h"

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace PicturePrinting {
struct SheetPrint;
}
class Document;
class MainContext;
class QAction;
class QPushButton;

// One cell of a sheet: keeps the full-size picture and shows it fitted into the
// cell, on white, without a border. The cell number is its Tag.
class SheetCell : public QWidget {
    Q_OBJECT
public:
    SheetCell(int tag, QWidget* parent);

    int Tag() const { return m_tag; }
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // The picture as drawn at the cell's present size (made when first painted).
    const QImage& shownPicture();

    // What a printed sheet writes under the cell: a hairstyle, named by its
    // folder, type and number in the language of the moment it is printed, or
    // a text as it is (a picture's or a document's name).
    struct Caption {
        QString folder;
        int typeIndex = -1;
        qint64 number = 0;
        QString text;
    };
    void setCaption(const Caption& caption) { m_caption = caption; }
    QString printedCaption() const;

    // What a printed sheet makes the cell's picture from, at the printer's
    // resolution: the document's photo with this hairstyle layer and picture,
    // or with the hairstyle the document shows when it is printed. Without a
    // document, or once it closed, the picture is printed as it is.
    struct Composition {
        QPointer<Document> document;
        bool documentsOwn = false;
        StyleLayer layer;
        QImage hairstyle;

        // At most largest; null when there is nothing to make it from.
        QImage make(QSize largest) const;
        // The proportions it is made in (the photo's size); empty without a document.
        QSize shape() const;
    };
    void setComposition(const Composition& composition) { m_composition = composition; }
    const Composition& composition() const { return m_composition; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_tag;
    QImage m_picture;
    QImage m_shown; // m_picture fitted into the cell's size
    Caption m_caption;
    Composition m_composition;
};

// The place of the cells and their buttons in the window as designed; the
// window is then maximized and everything moves in proportion.
struct SheetGrid {
    int columns;
    int rows;
    QSize cellSize;
    QList<int> columnLefts;
    QList<int> rowTops;
    QList<QPoint> buttonPositions; // in the cell, one per row
};

// A sheet: a separate, maximized window of 8 or 21 cells that shows many
// pictures side by side, one page at a time, for comparing and printing. Its
// kind says what fills it; the kind and the paging state belong to the sheet.
class SheetWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Kind { Hairstyles, Gallery, Documents };

    // Designed size of the client area: the window is designed 808 x 580.
    static constexpr QSize DesignedClient{800, 534};
    static constexpr int ButtonSize = 20;

    ~SheetWindow() override;

    Kind kind() const { return m_kind; }
    int cellCount() const { return int(m_cells.size()); }
    SheetCell* cell(int k) const { return m_cells.at(k - 1); } // k = 1 .. cellCount()
    QPushButton* button(int k) const { return m_buttons.at(k - 1); }

    // The document a hairstyle sheet lays its hairstyles on: the active one when
    // it opened. Prepares that document's window for the snapshots.
    void AttachDocument(Document* document);
    Document* document() const;

    // Fills the next page by the sheet's kind.
    void ShowHairstylesPage();
    void ShowGalleryPage();
    // Fills the cells with up to cellCount() open documents, in the main window's order.
    void ShowDocuments();

    void createContents();
    void nextPage();
    void exitWindow();
    // Prints the visible cells' pictures with their captions on a landscape
    // page; the printer's own orientation is given back afterwards.
    void print();
    // The page print() draws: the grid, each visible cell's caption and its
    // picture, composed at the printer's resolution where it can be.
    PicturePrinting::SheetPrint printedSheet() const;
    void StoreCellInGallery(int tag);

    QAction* Imprimir1;
    QAction* ProximaTela1;
    QAction* Sair1;

    // Paging state: the last hairstyle number used and the hairstyles shown so
    // far, or the index of the next Gallery entry.
    qint32 LastStyleNumber = 0;
    qint32 StylesShown = 0;
    qint32 GalleryIndex = 0;

protected:
    SheetWindow(MainContext& main, Kind kind, const SheetGrid& grid, const QString& objectName);

    void keyPressEvent(QKeyEvent* event) override; // windowKeyDown
    void closeEvent(QCloseEvent* event) override;  // releaseOnClose
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut(QSize client);
    // Ends the page at cell k: this and every later cell hidden, paging back at 0.
    void endPage(int k);
    // shows: what the cell shows, named in the button's tool tip (its caption when empty).
    void showCell(int k, const QImage& picture, const QString& buttonCaption, const QString& shows = {},
                  const SheetCell::Caption& printed = {});

    MainContext& m_main;
    Kind m_kind;
    SheetGrid m_grid;
    QWidget* m_client;
    QList<SheetCell*> m_cells;
    QList<QPushButton*> m_buttons;
    QPointer<Document> m_document;
};

// The captions of the buttons of a sheet of documents, one per document up to
// cells: the first two characters of the document's caption (its hairstyle's
// number), each one different from the others.
QStringList UniqueButtonCaptions(const QList<Document*>& documents, int cells);

// The sheet of 8 cells, 4 columns and 2 rows.
class EightCellSheet : public SheetWindow {
    Q_OBJECT
public:
    EightCellSheet(MainContext& main, Kind kind);
};

// The sheet of 21 cells, 7 columns and 3 rows.
class TwentyOneCellSheet : public SheetWindow {
    Q_OBJECT
public:
    TwentyOneCellSheet(MainContext& main, Kind kind);
};
