#pragma once

#include "components/widgets/ColorPickerButton.h"
#include "core/CommandId.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <QAction>
#include <QImage>
#include <QList>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>

// The context as a subsystem sees it, without the whole program around it:
// commands are plain actions, the document is whatever the test hands in, and
// the requests to the window and the photos given to it are recorded.
class FakeMainContext : public MainContext {
public:
    explicit FakeMainContext(QString programDir = QStringLiteral("/nonexistent/"))
        : MainContext(&m_window, std::move(programDir)) {
        for (int i = 0; i < CommandCount; ++i) {
            const CommandId id = CommandId(i);
            auto* action = new QAction(QLatin1String(ObjectName(id)), &m_window);
            action->setObjectName(QLatin1String(ObjectName(id)));
            QObject::connect(action, &QAction::triggered, &m_window, [this, id] { runCommand(id); });
            setCommand(id, action);
        }
        m_makeUpIntensity.setRange(1, 10);
        m_makeUpIntensity.setValue(6);
        m_drawingColour.setSelectionColor(Qt::white);
        setColourControls(&m_drawingColour, &m_makeUpIntensity);
        setDocumentMaker([this](const DocumentSource& source) {
            createdFrom.append(source);
            return createDocument ? createDocument(source) : nullptr;
        });
        setGalleryStore([this](const QImage& picture, QWidget*) {
            stored.append(picture);
            return QStringLiteral("stored%1.jpg").arg(stored.size());
        });
        ContextRequests& asked = requests();
        QObject::connect(&asked, &ContextRequests::sidePage, &m_window, [this](SidePage page, bool run) {
            if (run)
                pageChanges.append(page);
        });
        QObject::connect(&asked, &ContextRequests::colourLockRelease, &m_window,
                         [this] { ++colorLockReleases; });
    }

    Document* activeDocument() const override { return active; }
    QList<Document*> documents() const override {
        return active ? QList<Document*>{active} : QList<Document*>{};
    }

    // Triggers a command as its menu item or tool button would, when it is enabled.
    void click(CommandId id) {
        if (QAction* action = command(id); action->isEnabled())
            action->trigger();
    }

    // What the test sets and reads.
    Document* active = nullptr;
    std::function<Document*(const DocumentSource&)> createDocument;
    QList<DocumentSource> createdFrom;
    QList<SidePage> pageChanges;
    QList<QImage> stored;
    int colorLockReleases = 0;

private:
    QWidget m_window; // first: the context's controls live in it
    ColorPickerButton m_drawingColour;
    QSlider m_makeUpIntensity;
};
