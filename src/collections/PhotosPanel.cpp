#include "collections/PhotosPanel.h"

#include "app/MainContext.h"
#include "app/WorkingState.h"
#include "collections/PictureFolder.h"
#include "components/Glyphs.h"
#include "components/ThumbnailList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PhotosPanel::PhotosPanel(MainContext& main, QWidget* parent)
    : QWidget(parent), ImageEnMView1(new ThumbnailList(this)),
      BTDELETE(new QPushButton(tr("Delete Photo(s)"), this)), BTMAX1(new QToolButton(this)), m_main(main) {
    ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
    ImageEnMView1->view()->setAccessibleName(tr("Photos"));
    ImageEnMView1->setMultiSelection(true);
    BTDELETE->setObjectName(QStringLiteral("BTDELETE"));
    BTDELETE->setToolTip(tr("Delete 1 or + photos"));
    BTDELETE->setAccessibleName(tr("Delete Photo(s)"));
    BTMAX1->setObjectName(QStringLiteral("BTMAX1"));
    BTMAX1->setToolTip(tr("Maximize"));
    BTMAX1->setAccessibleName(tr("Maximize"));
    BTMAX1->setIcon(Glyphs::ToolGlyph(QStringLiteral("BTMAX")));
    BTMAX1->setAutoRaise(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(BTDELETE, 1);
    buttons->addWidget(BTMAX1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(ImageEnMView1, 1);

    connect(ImageEnMView1, &ThumbnailList::mouseReleased, this, &PhotosPanel::ImageEnMView1MouseUp);
}

void PhotosPanel::RefrescaFotos() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageEnMView1->setEntries(ListPictureFolder(m_main.ProgramDir() + QStringLiteral("Photos")));
    QApplication::restoreOverrideCursor();
}

void PhotosPanel::ImageEnMView1MouseUp(int row, Qt::MouseButton button) {
    if (row < 0 || row >= ImageEnMView1->count() || button == Qt::RightButton)
        return;
    m_main.click(QStringLiteral("BT_SCROLL"));
    m_main.setOpenDialogFileName(ImageEnMView1->entry(row).path);
    m_main.state().OpeningFromFile = true;
    m_main.CreateDocument();
    m_main.state().OpeningFromFile = false;
}
