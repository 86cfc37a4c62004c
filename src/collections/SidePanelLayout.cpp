/*
 * Switches the side panel's tab widget between filling the main window and its normal fixed width
 * at the right. The maximized state is kept in the "Tag" property of the BTMAX buttons, and the
 * thumbnail lists are resized, both found by object name. IsMaximized reads only the first button.
 * ToggleMaximize reads the stored thumbnail size before anything moves. It then changes the
 * layout, shows the pressed tab, sets the thumbnail size and reloads that tab's list. The new
 * state is recorded last.
 */
#include "collections/SidePanelLayout.h"

#include "catalogue/StylesPanel.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "components/Dialogs.h"
#include "components/RegistryStore.h"
#include "components/ThumbnailList.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolButton>

namespace SidePanelLayout {
namespace {

// These names must match the objectName the panels give their widgets; a name that finds no widget
// is skipped.
const char* const kButtons[] = {"BTMAX1", "BTMAX2", "BTMAX3"};
const char* const kLists[] = {"ImageEnMView1", "ImageEnMView2", "ImageEnMView3"};

void setState(QWidget* window, bool maximized) {
    for (const char* name : kButtons)
        if (auto* button = window->findChild<QToolButton*>(QLatin1String(name)))
            button->setProperty("Tag", maximized ? 1 : 0);
}

void setThumbnailSize(QWidget* window, int edge) {
    for (const char* name : kLists)
        if (auto* list = window->findChild<ThumbnailList*>(QLatin1String(name)))
            list->setThumbnailSize(edge);
}

// The Colors page has no thumbnail list, so it has nothing to reload.
void reload(QWidget* window, SidePage tab) {
    switch (tab) {
    case SidePage::Photos:
        if (auto* panel = window->findChild<PhotosPanel*>())
            panel->RefrescaFotos();
        break;
    case SidePage::Styles:
        if (auto* panel = window->findChild<StylesPanel*>())
            panel->RefrescaCabelos();
        break;
    case SidePage::Gallery:
        if (auto* panel = window->findChild<GalleryPanel*>())
            panel->RefrescaGaleria();
        break;
    case SidePage::Colors:
        break;
    }
}

// The panel over the whole client area: the documents' area steps aside, as a
// panel aligned to the client would cover it.
void alignToClient(QMainWindow* window, QTabWidget* tabs) {
    if (QWidget* central = window->centralWidget())
        central->hide();
    // A minimum of 0 and the largest maximum undo the fixed width that alignToRight sets.
    tabs->setMinimumWidth(0);
    tabs->setMaximumWidth(QWIDGETSIZE_MAX);
}

void alignToRight(QMainWindow* window, QTabWidget* tabs) {
    // setFixedWidth sets both the minimum and the maximum width to NormalWidth.
    tabs->setFixedWidth(NormalWidth);
    if (QWidget* central = window->centralWidget())
        central->show();
}

} // namespace

bool IsMaximized(MainContext& main) {
    const auto* button = main.mainWidget()->findChild<QToolButton*>(QLatin1String(kButtons[0]));
    // A missing first button counts as not maximized.
    return button && button->property("Tag").toInt() == 1;
}

void ToggleMaximize(MainContext& main, SidePage pressedTab) {
    auto* window = qobject_cast<QMainWindow*>(main.mainWidget());
    // Without a QMainWindow or a tab widget named "JvPageControl1", nothing changes.
    auto* tabs = window ? window->findChild<QTabWidget*>(QStringLiteral("JvPageControl1")) : nullptr;
    if (!tabs)
        return;
    if (!IsMaximized(main)) {
        // A stored size that is no number is reported before anything moves, so
        // the layout never ends up maximized while its state says normal.
        const QString stored = Registry::ReadValue(QStringLiteral("ThumbsSize")).trimmed();
        bool ok = true;
        // Worked cases: an empty value gives 0 with ok true, and the size is left alone; "120"
        // gives 120; "abc" fails, the error is shown and the function returns before the layout
        // changes.
        const int edge = stored.isEmpty() ? 0 : stored.toInt(&ok);
        if (!ok) {
            Dialogs::ShowError(
                window,
                QApplication::translate("SidePanelLayout", "'%1' is not a valid integer value.").arg(stored));
            return;
        }
        alignToClient(window, tabs);
        main.showSidePage(pressedTab, false);
        // With no stored size, the thumbnails keep the size they had.
        if (!stored.isEmpty())
            setThumbnailSize(window, edge);
        reload(window, pressedTab);
        setState(window, true);
    } else {
        alignToRight(window, tabs);
        if (pressedTab != SidePage::Photos)
            main.showSidePage(pressedTab, false);
        // Going back to normal sets the fixed NormalThumbnailSize, whatever the registry holds.
        setThumbnailSize(window, NormalThumbnailSize);
        reload(window, pressedTab);
        // The state is written after the layout and the reload, on both branches.
        setState(window, false);
    }
}

} // namespace SidePanelLayout
