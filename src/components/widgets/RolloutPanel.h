#pragma once

#include <QWidget>

class QToolButton;

// A panel with a caption bar that rolls its content up and down.
class RolloutPanel : public QWidget {
    Q_OBJECT
public:
    explicit RolloutPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    QWidget* content() const { return m_content; }
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);

private:
    QToolButton* m_header;
    QWidget* m_content;
};
