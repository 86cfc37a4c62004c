/*
 * Shows the help pages: a list of contents topics beside a page browser with Back and Forward
 * buttons. showHelpTopics picks the language folder from the stored Language setting, reloads the
 * topic list only when that folder changed, then shows the contents page. Navigation by the
 * Contents button, a topic or a link inside a page goes through followLink, which classifies the
 * target and shows it, hands it to the desktop or reports an error; the browser's own link opening
 * is off, so links take no other route. HelpBrowser applies the same check to each resource a page
 * loads, and markCurrentTopic keeps the list's selection in step with the shown page.
 */
#include "help/HelpWindow.h"

#include "components/platform/Dialogs.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/UrlOpening.h"
#include "components/platform/WindowPlacement.h"
#include "core/MainContext.h"
#include "help/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int TopicRole = Qt::UserRole;

QUrl withoutFragment(QUrl url) {
    // The fragment is dropped so a link to an anchor within a page still matches the topic of that
    // page.
    url.setFragment(QString());
    return url;
}
} // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Resolved against the page being shown, so a relative picture such as ../images/x.png finds
    // the shared images folder.
    const QUrl resolved = source().resolved(name);
    // An empty answer, not a null one: on a null answer the document would
    // read the file itself.
    if (HelpPages::Classify(resolved, m_helpFolder) != HelpPages::LinkKind::Page)
        return QByteArray();
    return QTextBrowser::loadResource(type, resolved);
}

HelpWindow::HelpWindow(MainContext& main, QWidget* parent) : QDialog(parent), m_main(main) {
    // A window of its own beside the frame, with the usual title-bar buttons.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("F_AJUDA"));
    setWindowTitle(tr("Velmora Help"));
    resize(860, 600);

    BT_CONTEUDO = new QPushButton(tr("&Contents"), this);
    BT_CONTEUDO->setObjectName(QStringLiteral("BT_CONTEUDO"));
    BT_VOLTAR = new QPushButton(tr("&Back"), this);
    BT_VOLTAR->setObjectName(QStringLiteral("BT_VOLTAR"));
    BT_AVANCAR = new QPushButton(tr("F&orward"), this);
    BT_AVANCAR->setObjectName(QStringLiteral("BT_AVANCAR"));
    // Without auto-default, Enter in the list or the browser does not press one of these buttons.
    for (QPushButton* button : {BT_CONTEUDO, BT_VOLTAR, BT_AVANCAR})
        button->setAutoDefault(false);
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals switch
    // them from then on.
    BT_VOLTAR->setEnabled(false);
    BT_AVANCAR->setEnabled(false);

    LB_TOPICOS = new QListWidget(this);
    LB_TOPICOS->setObjectName(QStringLiteral("LB_TOPICOS"));
    LB_TOPICOS->setToolTip(tr("Help topics"));
    LB_TOPICOS->setAccessibleName(LB_TOPICOS->toolTip());
    LB_TOPICOS->setStyleSheet(
        QStringLiteral("QListWidget { background: #EEF4FC; }"
                       "QListWidget::item { padding: 4px 6px; }"
                       "QListWidget::item:selected { background: #4275D6; color: white; }"));

    Browser = new HelpBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setToolTip(tr("Help page"));
    Browser->setAccessibleName(Browser->toolTip());
    // With link opening off, a click only emits anchorClicked, and followLink alone decides what
    // happens.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    Browser->document()->setDocumentMargin(14);

    m_splitter = new QSplitter(this);
    m_splitter->addWidget(LB_TOPICOS);
    m_splitter->addWidget(Browser);
    m_splitter->setStretchFactor(1, 1);
    // The splitter's stretch factor gives any extra width to the page, not to the list.
    m_splitter->setSizes({220, 640});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_CONTEUDO);
    buttons->addWidget(BT_VOLTAR);
    buttons->addWidget(BT_AVANCAR);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(m_splitter, 1);

    connect(BT_CONTEUDO, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(BT_VOLTAR, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(BT_AVANCAR, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BT_VOLTAR, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, BT_AVANCAR, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(Browser, &QTextBrowser::sourceChanged, this, &HelpWindow::markCurrentTopic);
    connect(LB_TOPICOS, &QListWidget::itemClicked, this, &HelpWindow::openTopic);
    connect(LB_TOPICOS, &QListWidget::itemActivated, this, &HelpWindow::openTopic);
}

void HelpWindow::showHelpTopics() {
    const QString folder =
        HelpPages::LanguageFolder(m_main.ProgramDir(), Registry::ReadValue(QStringLiteral("Language")));
    const QString contents = folder + QLatin1Char('/') + QLatin1String(HelpPages::ContentsPage);
    // Without a contents page the error names the language folder and the window is not shown.
    if (!QFileInfo(contents).isFile()) {
        Dialogs::ShowError(
            m_main.mainWidget(),
            m_main.MessageText(QStringLiteral("Label52")).arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // Showing the same language again keeps the topic list as it is.
    const bool otherLanguage = folder != m_languageFolder;
    if (otherLanguage)
        loadContents(folder);
    showContents();
    if (otherLanguage)
        Browser->clearHistory(); // Back never leads into the other language
    ShowCentredAndRaise(this, m_main.mainWidget());
}

void HelpWindow::loadContents(const QString& languageFolder) {
    m_languageFolder = languageFolder;
    // The browser is held to the whole help folder, not the language folder, so the shared
    // Help/images pictures load.
    Browser->setHelpFolder(HelpPages::HelpFolder(m_main.ProgramDir()));
    LB_TOPICOS->clear();
    const QString contents = languageFolder + QLatin1Char('/') + QLatin1String(HelpPages::ContentsPage);
    for (const HelpPages::Topic& topic : HelpPages::ContentsTopics(contents)) {
        auto* item = new QListWidgetItem(topic.title, LB_TOPICOS);
        // Each item carries the topic's absolute page, fragment included, for openTopic and
        // markCurrentTopic.
        item->setData(TopicRole, topic.page);
    }
}

void HelpWindow::showContents() {
    followLink(
        QUrl::fromLocalFile(m_languageFolder + QLatin1Char('/') + QLatin1String(HelpPages::ContentsPage)));
}

QUrl HelpWindow::currentPage() const {
    return Browser->source();
}

void HelpWindow::followLink(const QUrl& link) {
    // Before any page is shown there is nothing to resolve against, and the link is used as it is.
    const QUrl resolved = Browser->source().isEmpty() ? link : Browser->source().resolved(link);
    // The target as the error messages show it: a native path for a local file, the address
    // otherwise.
    const QString target = resolved.isLocalFile() ? QDir::toNativeSeparators(resolved.toLocalFile())
                                                  : resolved.toDisplayString();
    // Checked against the whole help folder, so a page may also link to the other language's pages
    // or to shared files.
    switch (HelpPages::Classify(resolved, HelpPages::HelpFolder(m_main.ProgramDir()))) {
    case HelpPages::LinkKind::Page:
        Browser->setSource(resolved);
        break;
    case HelpPages::LinkKind::External:
        // When the desktop cannot open the address, the message keyed Label55 is shown with it.
        if (!UrlOpening::Open(resolved))
            Dialogs::ShowError(this, m_main.MessageText(QStringLiteral("Label55")).arg(target));
        break;
    case HelpPages::LinkKind::Missing:
        Dialogs::ShowError(this, m_main.MessageText(QStringLiteral("Label54")).arg(target));
        break;
    case HelpPages::LinkKind::Refused:
        Dialogs::ShowError(this, m_main.MessageText(QStringLiteral("Label53")).arg(target));
        break;
    }
}

void HelpWindow::openTopic(QListWidgetItem* item) {
    if (item)
        followLink(item->data(TopicRole).toUrl());
}

void HelpWindow::markCurrentTopic(const QUrl& shown) {
    // The page view announces the new page before source() tells it.
    const QUrl page = withoutFragment(shown);
    QListWidgetItem* match = nullptr;
    // The first item in list order whose page matches is chosen.
    for (int row = 0; row < LB_TOPICOS->count() && !match; ++row)
        if (withoutFragment(LB_TOPICOS->item(row)->data(TopicRole).toUrl()) == page)
            match = LB_TOPICOS->item(row);
    // Signals from the list are blocked while its selection follows the page, so this change does
    // not reach anything connected to them.
    const QSignalBlocker quiet(LB_TOPICOS);
    LB_TOPICOS->setCurrentItem(match);
    // When no topic matches, the list is left with no current item and nothing highlighted.
    if (!match)
        LB_TOPICOS->clearSelection();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is handled here with close() before QDialog's own handling of that key.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
