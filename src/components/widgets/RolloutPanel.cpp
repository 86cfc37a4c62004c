/*
 * Stacks a checkable header button over a content widget and keeps the button's checked state, its
 * arrow and the content's visibility in step through setCollapsed. Toggling the header calls
 * setCollapsed, which sets the checked state back; that set does nothing when the state already
 * matches, so the two never loop.
 */
#include "components/widgets/RolloutPanel.h"

#include "components/platform/IniLang.h"

#include <QToolButton>
#include <QVBoxLayout>

RolloutPanel::RolloutPanel(QWidget* parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_content(new QWidget(this)) {
    m_header->setObjectName(QStringLiteral("RolloutButton"));
    m_header->setProperty(IniLang::KeepTexts, true); // the owner composes the caption
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setStyleSheet(QStringLiteral("QToolButton { background: #4275D6; color: white; border: none; "
                                           "padding: 3px; text-align: left; font-weight: bold; }"));
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    m_content->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_content);
    connect(m_header, &QToolButton::toggled, this, [this](bool expanded) { setCollapsed(!expanded); });
}

void RolloutPanel::setCaption(const QString& caption) {
    m_header->setText(caption);
    m_header->setAccessibleName(caption);
}

QString RolloutPanel::caption() const {
    return m_header->text();
}

bool RolloutPanel::isCollapsed() const {
    // isVisibleTo(this) asks whether the content would show if the panel did, so a hidden panel
    // still reports its own rolled state.
    return !m_content->isVisibleTo(this);
}

void RolloutPanel::setCollapsed(bool collapsed) {
    // When this changes the checked state, toggled re-enters setCollapsed with the same value
    // before the arrow and visibility below are set.
    m_header->setChecked(!collapsed);
    m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_content->setVisible(!collapsed);
}
