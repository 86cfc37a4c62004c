#include "app/MainWindow.h"

#include "components/RegistryStore.h"
#include "components/StoredText.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QTabWidget>

TF_HAIR::TF_HAIR(const QString& programDir, QWidget* parent) : QMainWindow(parent), m_programDir(programDir) {
    setObjectName(QStringLiteral("F_HAIR"));
    resize(798, 613);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdiArea);

    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("SidePanelDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    m_sidePanel = new QTabWidget(dock);
    m_sidePanel->setObjectName(QStringLiteral("JvPageControl1"));
    m_sidePanel->setFixedWidth(200);
    int sheet = 1;
    for (const char* caption : {"Photos", "Styles", "Colors", "Gallery"}) {
        auto* page = new QWidget(m_sidePanel);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(sheet++));
        m_sidePanel->addTab(page, QLatin1String(caption));
    }
    dock->setWidget(m_sidePanel);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    FormCreate();
}

void TF_HAIR::FormCreate() {
    setWindowTitle(BuildCaption());
}

QString TF_HAIR::BuildCaption() const {
    return StoredText::CaptionPrefix() + QLatin1Char(' ') + Registry::ReadValue(QStringLiteral("Version")) +
           StoredText::CaptionSuffix();
}
