#pragma once

#include "core/CommandId.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <QAction>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

// A main window reduced to what a subsystem sees of it, so a subsystem's
// commands can be tested without building the whole program: commands are
// plain actions, the documents are whatever the test hands in, and the side
// panel and the lock button only record what was asked of them.
class FakeMainContext : public MainContext {
public:
    explicit FakeMainContext(QString programDir = QStringLiteral("/nonexistent/"))
        : m_programDir(programDir) {
        for (int i = 0; i < CommandCount; ++i) {
            auto* action = new QAction(QLatin1String(ObjectName(CommandId(i))), &m_window);
            action->setObjectName(QLatin1String(ObjectName(CommandId(i))));
            QObject::connect(action, &QAction::triggered, &m_window, [this, i] {
                if (m_handlers[size_t(i)])
                    m_handlers[size_t(i)]();
            });
            m_actions[size_t(i)] = action;
        }
    }

    QWidget* mainWidget() override { return &m_window; }
    const QString& ProgramDir() const override { return m_programDir; }
    WorkingState& state() override { return m_state; }

    Document* activeDocument() const override { return active; }
    QList<Document*> documents() const override {
        return active ? QList<Document*>{active} : QList<Document*>{};
    }
    Document* CreateDocument(const DocumentSource& source) override {
        createdFrom.append(source);
        return createDocument ? createDocument(source) : nullptr;
    }

    int currentTypeIndex() const override { return typeIndex; }

    void bindHandler(CommandId id, std::function<void()> handler) override {
        m_handlers[size_t(id)] = std::move(handler);
    }
    QAction* command(CommandId id) const override { return m_actions[size_t(id)]; }
    // Triggers a command as its menu item or tool button would, when it is enabled.
    void click(CommandId id) {
        if (QAction* action = command(id); action->isEnabled())
            action->trigger();
    }

    QString MessageText(const QString& label) const override { return label; }
    void UpdateCommandState(bool) override {}

    void showSidePage(SidePage page, bool runChangeHandling) override {
        sidePage = page;
        if (runChangeHandling)
            pageChanges.append(page);
    }
    SidePage currentSidePage() const override { return sidePage; }
    QStringList listedFiles(SidePage page) const override {
        return page == SidePage::Styles    ? stylesList
               : page == SidePage::Gallery ? galleryList
                                           : QStringList();
    }
    QString StoreInGallery(const QImage& picture, QWidget*) override {
        stored.append(picture);
        galleryList.append(QStringLiteral("stored%1.jpg").arg(stored.size()));
        return galleryList.constLast();
    }
    void releaseColorLock() override { ++colorLockReleases; }
    QColor drawingColour() const override { return colour; }
    void setDrawingColour(const QColor& c) override { colour = c; }
    int makeUpIntensity() const override { return intensity; }
    RetouchTool* activeRetouchTool() const override { return retouchTool; }

    // What the test sets and reads.
    Document* active = nullptr;
    int typeIndex = 0;
    SidePage sidePage = SidePage::Photos;
    RetouchTool* retouchTool = nullptr;
    std::function<Document*(const DocumentSource&)> createDocument;
    QList<DocumentSource> createdFrom;
    QList<SidePage> pageChanges;
    QStringList stylesList;
    QStringList galleryList;
    QList<QImage> stored;
    int colorLockReleases = 0;
    QColor colour{Qt::white};
    int intensity = 6;

private:
    QWidget m_window;
    QString m_programDir;
    WorkingState m_state;
    std::array<QAction*, CommandCount> m_actions{};
    std::array<std::function<void()>, CommandCount> m_handlers;
};
