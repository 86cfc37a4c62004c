#pragma once

#include <QLabel>
#include <QString>

// A link that looks like text: navy, blue and underlined while the pointer is
// over it (or it has the focus), with the hand cursor. A click, Enter or Space
// hands its target to the desktop.
class HotLink : public QLabel {
    Q_OBJECT
public:
    explicit HotLink(QWidget* parent = nullptr);

    QString target() const { return m_target; }
    void setTarget(const QString& target) { m_target = target; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void showHot(bool hot);

    QString m_target;
    bool m_pointerOver = false;
};
