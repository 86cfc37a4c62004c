// The side panel's shared Maximize toggle (togglePhotosListSize, toggleStylesListSize,
// toggleGalleryListSize).
#include "app/SidePanelLayout.h"

#include "app/MainWindow.h"
#include "catalogue/StylesPanel.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "components/platform/Dialogs.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/Wording.h"
#include "components/widgets/ThumbnailList.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolButton>

bool MainWindow::sidePanelMaximized() const {
    return m_photos->BTMAX1->property("Tag").toInt() == 1;
}

void MainWindow::setSidePanelMaximizedState(bool maximized) {
    for (QToolButton* button : {m_photos->BTMAX1, m_styles->BTMAX2, m_gallery->BTMAX3})
        button->setProperty("Tag", maximized ? 1 : 0);
}

void MainWindow::setSideThumbnailSize(int edge) {
    for (ThumbnailList* list : {m_photos->photoList, m_styles->stylesList, m_gallery->ImageEnMView3})
        list->setThumbnailSize(edge);
}

void MainWindow::toggleSidePanelMaximized(SidePage pressedTab) {
    if (!sidePanelMaximized()) {
        // A stored size that is no number is reported before anything moves, so
        // the layout never ends up maximized while its state says normal.
        const QString stored = Registry::ReadValue(QStringLiteral("ThumbsSize")).trimmed();
        bool ok = true;
        const int edge = stored.isEmpty() ? 0 : stored.toInt(&ok);
        if (!ok) {
            Dialogs::ShowError(this, Wording::Text("'%1' is not a valid integer value.").arg(stored));
            return;
        }
        // The panel over the whole client area: the documents' area steps aside,
        // as a panel aligned to the client would cover it.
        m_mdiArea->hide();
        m_sidePanel->setMinimumWidth(0);
        m_sidePanel->setMaximumWidth(QWIDGETSIZE_MAX);
        showSidePage(pressedTab, false);
        if (!stored.isEmpty())
            setSideThumbnailSize(edge);
        reloadPage(pressedTab);
        setSidePanelMaximizedState(true);
    } else {
        m_sidePanel->setFixedWidth(SidePanelLayout::NormalWidth);
        m_mdiArea->show();
        if (pressedTab != SidePage::Photos)
            showSidePage(pressedTab, false);
        setSideThumbnailSize(SidePanelLayout::NormalThumbnailSize);
        reloadPage(pressedTab);
        setSidePanelMaximizedState(false);
    }
}
