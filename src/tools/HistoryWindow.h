#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>

class Document;
class MainContext;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QPushButton;

// Edit > History: the saved steps of the active document, oldest first, each
// with a small picture of its photo; the step the document stands on is
// marked. A click on a step, or Enter on it, goes back (or forward) to it as
// Undo and Redo would. The window follows the active document and changes
// with its history while it is shown; Undo and Redo work from it too.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int ThumbnailEdge = 64;

    HistoryWindow(MainContext& main, QMdiArea* documents, QWidget* parent = nullptr);

    // The menu item: shows the window beside the documents and gives it the keyboard.
    void showHistory();
    // A click or Enter on a step of the list.
    void stepChosen(QListWidgetItem* item);

    // The document whose steps are listed (the active one).
    Document* document() const;

    QListWidget* LB_PASSOS = nullptr; // the steps
    QLabel* Label1 = nullptr;         // how to use the list
    QLabel* lblMemoria = nullptr;     // the memory the steps of all documents take, or why none are listed
    QPushButton* BT_FECHAR = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void followActiveDocument();
    void refresh();
    QImage thumbnail(int step);

    MainContext& m_main;
    QPointer<Document> m_document;
    QMetaObject::Connection m_followed;
    QHash<quint64, QImage> m_thumbnails; // by step id
    bool m_placed = false;
};
