#include "collections/GalleryPanel.h"

#include "app/MainContext.h"
#include "collections/PictureFolder.h"
#include "components/Glyphs.h"
#include "components/ThumbnailList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

GalleryPanel::GalleryPanel(MainContext& main, QWidget* parent)
    : QWidget(parent), ImageEnMView3(new ThumbnailList(this)),
      BT_DELGALLERY(new QPushButton(tr("Delete Gallery"), this)), BT_VERGALLERY(new QToolButton(this)),
      BTMAX3(new QToolButton(this)), m_main(main) {
    ImageEnMView3->setObjectName(QStringLiteral("ImageEnMView3"));
    ImageEnMView3->view()->setAccessibleName(tr("Gallery"));
    ImageEnMView3->setMultiSelection(true);
    BT_DELGALLERY->setObjectName(QStringLiteral("BT_DELGALLERY"));
    BT_DELGALLERY->setToolTip(tr("Delete gallery photos"));
    BT_DELGALLERY->setAccessibleName(tr("Delete Gallery"));
    BT_VERGALLERY->setObjectName(QStringLiteral("BT_VERGALLERY"));
    BT_VERGALLERY->setToolTip(tr("See 21 Gallery Photos"));
    BT_VERGALLERY->setAccessibleName(tr("See 21 Gallery Photos"));
    BT_VERGALLERY->setIcon(Glyphs::ToolGlyph(QStringLiteral("BT_VERTODOS")));
    BT_VERGALLERY->setAutoRaise(true);
    BTMAX3->setObjectName(QStringLiteral("BTMAX3"));
    BTMAX3->setToolTip(tr("Maximize"));
    BTMAX3->setAccessibleName(tr("Maximize"));
    BTMAX3->setIcon(Glyphs::ToolGlyph(QStringLiteral("BTMAX")));
    BTMAX3->setAutoRaise(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(BT_DELGALLERY, 1);
    buttons->addWidget(BT_VERGALLERY);
    buttons->addWidget(BTMAX3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(ImageEnMView3, 1);
}

void GalleryPanel::RefrescaGaleria() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageEnMView3->setEntries(ListPictureFolder(m_main.ProgramDir() + QStringLiteral("Gallery")));
    QApplication::restoreOverrideCursor();
}
