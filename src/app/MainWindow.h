#pragma once

#include <QMainWindow>

class QMdiArea;
class QTabWidget;

// The main window: the multiple-document frame with its menu, tool bar and side panel.
class TF_HAIR : public QMainWindow {
    Q_OBJECT
public:
    // programDir is the folder of the program and its workspace, ending in '/'.
    explicit TF_HAIR(const QString& programDir, QWidget* parent = nullptr);

    const QString& ProgramDir() const { return m_programDir; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QTabWidget* SidePanel() const { return m_sidePanel; }

private:
    void FormCreate();
    QString BuildCaption() const;

    QString m_programDir;
    QMdiArea* m_mdiArea = nullptr;
    QTabWidget* m_sidePanel = nullptr;
};
