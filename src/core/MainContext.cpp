/*
 * Holds the widgets and callbacks the subsystems share and answers their queries from them.
 * Queries on optional widgets fall back to a fixed value when the widget was never handed in or
 * has since been deleted. Commands live in arrays indexed by CommandId, with an action, a handler
 * and a binding count for each. m_sharedHandler redirects a tool button to its menu item's
 * handler.
 */
#include "core/MainContext.h"

#include "components/widgets/ColorPickerButton.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSlider>
#include <QTabWidget>

MainContext::MainContext(QWidget* mainWidget, QString programDir)
    : m_mainWidget(mainWidget), m_programDir(std::move(programDir)) {
    // Example: "C:/prog" becomes "C:/prog/", so callers can append file names directly.
    if (!m_programDir.endsWith(QLatin1Char('/')))
        m_programDir += QLatin1Char('/');
}

MainContext::~MainContext() = default;

void MainContext::setDocumentArea(QMdiArea* area) {
    m_documentArea = area;
}

void MainContext::setTypeList(QListWidget* list) {
    m_typeList = list;
}

void MainContext::setSidePanel(QTabWidget* panel) {
    m_sidePanel = panel;
}

void MainContext::setListedFiles(SidePage page, const ThumbnailList* list) {
    m_lists[size_t(page)] = list;
}

Document* MainContext::activeDocument() const {
    if (!m_documentArea)
        return nullptr;
    QMdiSubWindow* sub = m_documentArea->activeSubWindow();
    if (!sub) {
        // While the frame itself is inactive the area reports no active window;
        // the document on top is still the one the commands act on.
        const auto list = m_documentArea->subWindowList(QMdiArea::StackingOrder);
        // StackingOrder lists the topmost window last.
        sub = list.isEmpty() ? nullptr : list.constLast();
    }
    return sub ? qobject_cast<Document*>(sub->widget()) : nullptr;
}

QList<Document*> MainContext::documents() const {
    QList<Document*> list;
    if (!m_documentArea)
        return list;
    // Sub-windows whose widget is not a Document are skipped.
    for (QMdiSubWindow* sub : m_documentArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* doc = qobject_cast<Document*>(sub->widget()))
            list.append(doc);
    return list;
}

Document* MainContext::CreateDocument(const DocumentSource& source) const {
    return m_documentMaker ? m_documentMaker(source) : nullptr;
}

int MainContext::currentTypeIndex() const {
    // Without a list this is 0; with one, QListWidget gives -1 when no row is current.
    return m_typeList ? m_typeList->currentRow() : 0;
}

void MainContext::bindHandler(CommandId id, std::function<void()> handler) {
    m_handlers[size_t(id)] = std::move(handler);
    // A second bind replaces the earlier handler but still raises the count, so handlerBindings
    // shows a command bound twice.
    ++m_bindings[size_t(id)];
}

void MainContext::runCommand(CommandId id) const {
    const std::function<void()>* handler = &m_handlers[size_t(id)];
    // The menu item's handler is used only while the button has none of its own; with neither, the
    // command does nothing.
    if (!*handler && m_sharedHandler.contains(id))
        handler = &m_handlers[size_t(m_sharedHandler.value(id))];
    if (*handler)
        (*handler)();
}

QString MainContext::MessageText(const QString& label) const {
    // Only direct children are searched, by object name; the result is empty when no such label
    // exists.
    if (const auto* found = m_mainWidget->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly))
        return found->text();
    return {};
}

SidePage MainContext::currentSidePage() const {
    // The tab index is cast straight to SidePage, so the tab order must match the enum's values.
    return m_sidePanel ? SidePage(m_sidePanel->currentIndex()) : SidePage::Photos;
}

QStringList MainContext::listedFiles(SidePage page) const {
    QStringList files;
    const ThumbnailList* list = m_lists[size_t(page)];
    if (!list)
        return files;
    files.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        files.append(list->entry(row).path);
    return files;
}

QString MainContext::StoreInGallery(const QImage& picture, QWidget* errorParent) const {
    return m_galleryStore ? m_galleryStore(picture, errorParent) : QString();
}

void MainContext::setColourControls(ColorPickerButton* drawingColour, QSlider* makeUpIntensity) {
    m_drawingColour = drawingColour;
    m_makeUpIntensity = makeUpIntensity;
}

QColor MainContext::drawingColour() const {
    return m_drawingColour ? m_drawingColour->selectionColor() : QColor(Qt::white);
}

void MainContext::setDrawingColour(const QColor& colour) {
    if (m_drawingColour)
        m_drawingColour->setSelectionColor(colour);
}

int MainContext::makeUpIntensity() const {
    return m_makeUpIntensity ? m_makeUpIntensity->value() : 1;
}
