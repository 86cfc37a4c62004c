/*
 * Side-panel page where the user picks a hairstyle folder (six buttons) and a type (seven
 * buttons), sees the matching hairstyle thumbnails, and sends the picked thumbnail's path to the
 * PlaceHairstyle callback. The folder is stored in the shared WorkingState's StyleFolder, and the
 * type is shown as the current row of the type list given to the constructor. Each folder or type
 * click checks its button, stores the selection, rebuilds the rollout caption and reloads the list
 * through RefreshStyles. A mouse release resets StyleSelectCount and each selection increments it,
 * which lets PlaceHairstyle tell the two runs of one left click apart.
 */
#include "catalogue/StylesPanel.h"

#include "components/widgets/Glyphs.h"
#include "components/widgets/RolloutPanel.h"
#include "components/widgets/ThumbnailList.h"
#include "core/HairstyleDisplayNames.h"
#include "core/HairstyleLibrary.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Each table is indexed by the constructor's loop counter: 0 to 5 for folders and 0 to 6 for
// types. Folder index i also indexes HairstyleLibrary::FolderNames(), so these lengths and those
// loop bounds must stay in step.
const char* const kFolderButtons[] = {"BTS1", "BTS2", "BTS3", "BTS4", "BTS5", "BTUS"};
const char* const kFolderCaptions[] = {"s1", "s2", "s3", "s4", "s5", "sU"};
const char* const kTypeButtons[] = {"BTCC", "BTCE", "BTMC", "BTME", "BTLC", "BTLE", "BTFM"};
} // namespace

StylesPanel::StylesPanel(MainContext& main, QListWidget* typeList, QWidget* parent)
    : QWidget(parent), JvRollout1(new RolloutPanel(this)), stylesList(new ThumbnailList(this)),
      BTMAX2(new QToolButton(this)), m_main(main), m_typeList(typeList) {
    JvRollout1->setObjectName(QStringLiteral("JvRollout1"));
    stylesList->setObjectName(QStringLiteral("ImageEnMView2"));
    stylesList->view()->setAccessibleName(tr("Hairstyles"));
    stylesList->setThumbnailSize(49);

    auto* grid = new QGridLayout(JvRollout1->content());
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(1);
    auto* folderGroup = new QButtonGroup(this);
    // Each button's group id equals its folder index, and QButtonGroup is exclusive by default, so
    // only one folder stays checked.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(JvRollout1->content());
        button->setObjectName(QLatin1String(kFolderButtons[i]));
        button->setText(QLatin1String(kFolderCaptions[i]));
        const QString hint = HairstyleLibrary::FolderNames().at(i);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(27, 24);
        folderGroup->addButton(button, i);
        grid->addWidget(button, 0, i);
        FolderButtons.append(button);
        connect(button, &QToolButton::clicked, this, [this, i] { FolderButtonClick(i); });
    }
    auto* typeGroup = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        auto* button = new QToolButton(JvRollout1->content());
        button->setObjectName(QLatin1String(kTypeButtons[i]));
        // The tooltip matters beyond display: RestoreSelection falls back to matching a stored
        // type against these hints.
        const QString hint = HairstyleLibrary::TypeCaption(i);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(Glyphs::TypeGlyph(i));
        button->setIconSize(QSize(21, 24));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(27, 30);
        typeGroup->addButton(button, i);
        grid->addWidget(button, 1, i);
        TypeButtons.append(button);
        connect(button, &QToolButton::clicked, this, [this, i] { TypeButtonClick(i); });
    }
    BTMAX2->setObjectName(QStringLiteral("BTMAX2"));
    BTMAX2->setToolTip(tr("Maximize"));
    BTMAX2->setAccessibleName(tr("Maximize"));
    BTMAX2->setIcon(Glyphs::ToolGlyph(QStringLiteral("BTMAX")));
    BTMAX2->setAutoRaise(true);
    BTMAX2->setFixedSize(27, 24);
    grid->addWidget(BTMAX2, 0, 6);
    // Tag 0 is the normal-size state; MainWindow reads and writes this Tag together with BTMAX1
    // and BTMAX3.
    BTMAX2->setProperty("Tag", 0);
    connect(BTMAX2, &QToolButton::clicked, this, &StylesPanel::toggleStylesListSize);

    // Design-time selection: Styles4, Short and Light.
    FolderButtons.at(3)->setChecked(true);
    // These checks are set without calling the click handlers, so building the panel neither
    // changes StyleFolder nor loads any thumbnails.
    TypeButtons.at(0)->setChecked(true);
    m_typeList->setCurrentRow(HairstyleLibrary::DefaultTypeIndex);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvRollout1);
    layout->addWidget(stylesList, 1);

    // A release resets the select count before selecting, and entrySelected increments it, so one
    // left click runs stylesListSelected twice.
    connect(stylesList, &ThumbnailList::mouseReleased, this, &StylesPanel::stylesListClicked);
    connect(stylesList, &ThumbnailList::entrySelected, this, &StylesPanel::stylesListSelected);
    m_main.bindHandler(CommandId::StylesPageButton, [this] { showStylesPage(); });
}

void StylesPanel::RestoreSelection(const QString& stylesButton, const QString& typeButton) {
    WorkingState& s = m_main.state();
    // Accepts a folder name or a folder button's tooltip; when neither matches, the folder falls
    // back to HairstyleLibrary::DefaultFolder.
    int folder = int(HairstyleLibrary::FolderNames().indexOf(stylesButton));
    for (int i = 0; folder < 0 && i < FolderButtons.size(); ++i)
        if (FolderButtons.at(i)->toolTip() == stylesButton)
            folder = i;
    if (folder < 0)
        folder = int(HairstyleLibrary::FolderNames().indexOf(QLatin1String(HairstyleLibrary::DefaultFolder)));
    // The type list holds the folder names; a type button's hint may be translated.
    int type = HairstyleLibrary::TypeIndexOf(typeButton);
    // Only tried when TypeIndexOf found nothing; when no hint matches either, DefaultTypeIndex is
    // used.
    for (int i = 0; type < 0 && i < TypeButtons.size(); ++i)
        if (TypeButtons.at(i)->toolTip() == typeButton)
            type = i;
    if (type < 0)
        type = HairstyleLibrary::DefaultTypeIndex;

    FolderButtons.at(folder)->setChecked(true);
    s.StyleFolder = HairstyleLibrary::FolderNames().at(folder);
    TypeButtons.at(type)->setChecked(true);
    m_typeList->setCurrentRow(type);
    // The restored selection is captioned with " - ", while clicks use ": "; LanguageChanged
    // reuses whichever separator was set last.
    setRolloutCaption(QStringLiteral(" - "));
}

void StylesPanel::LanguageChanged() {
    // Rebuilds the caption from display names in the current language, keeping the last separator.
    setRolloutCaption(m_rolloutSeparator);
}

void StylesPanel::setRolloutCaption(const QString& separator) {
    m_rolloutSeparator = separator;
    // The caption is the folder's display name, then the separator, then the type's display name.
    JvRollout1->setCaption(HairstyleLibrary::FolderDisplayName(m_main.state().StyleFolder) + separator +
                           HairstyleLibrary::TypeDisplayName(m_main.currentTypeIndex()));
}

void StylesPanel::FolderButtonClick(int folderIndex) {
    // The button is checked here as well as by the click itself, so calls from ShowHairstyle,
    // where nothing was clicked, also move the check.
    FolderButtons.at(folderIndex)->setChecked(true);
    m_main.state().StyleFolder = HairstyleLibrary::FolderNames().at(folderIndex);
    setRolloutCaption(QStringLiteral(": "));
    RefreshStyles();
}

void StylesPanel::TypeButtonClick(int typeIndex) {
    TypeButtons.at(typeIndex)->setChecked(true);
    m_typeList->setCurrentRow(typeIndex);
    setRolloutCaption(QStringLiteral(": "));
    RefreshStyles();
}

void StylesPanel::toggleStylesListSize() {
    emit maximizeToggled();
}

void StylesPanel::RefreshStyles() {
    // The wait cursor covers the folder listing; each entry is captioned with its hairstyle
    // number.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<ThumbnailModel::Entry> entries;
    for (const auto& e : HairstyleLibrary::ListHairstyles(m_main.ProgramDir(), m_main.state().StyleFolder,
                                                          m_main.currentTypeIndex()))
        entries.append({e.path, QString::number(e.number)});
    stylesList->setEntries(entries);
    QApplication::restoreOverrideCursor();
}

void StylesPanel::stylesListClicked(int row, Qt::MouseButton) {
    // A release that hits no entry (row below 0) leaves the count and selection alone.
    if (row < 0)
        return;
    // The count goes 0 then 1 here; the second selection from the same click brings it to 2, and
    // PlaceHairstyle uses that to show its message once and to skip a path that already failed.
    m_main.state().StyleSelectCount = 0;
    stylesList->clearSelection();
    stylesListSelected(row);
}

void StylesPanel::stylesListSelected(int row) {
    // Rejects rows outside the current list, since the list may have been reloaded since the
    // signal was sent.
    if (row < 0 || row >= stylesList->count())
        return;
    m_main.state().StyleSelectCount += 1;
    // PlaceHairstyle is an optional callback; while it is unset, selections only count.
    if (PlaceHairstyle)
        PlaceHairstyle(stylesList->entry(row).path);
}

void StylesPanel::ShowHairstyle(const QString& folder, int typeIndex, const QString& path) {
    const qsizetype folderIndex = HairstyleLibrary::FolderNames().indexOf(folder);
    // An unknown folder or an out-of-range type leaves the panel as it is.
    if (folderIndex < 0 || typeIndex < 0 || typeIndex >= TypeButtons.size())
        return;
    // Folder then type, each reloading the list, so after the second call the list holds that
    // folder's hairstyles of that type.
    FolderButtonClick(int(folderIndex));
    TypeButtonClick(typeIndex);
    m_main.showSidePage(SidePage::Styles, false);
    const QFileInfo wanted(path);
    for (int row = 0; row < stylesList->count(); ++row) {
        // The first entry whose file equals path becomes current and is scrolled into view; when
        // none matches, nothing is selected.
        if (QFileInfo(stylesList->entry(row).path) != wanted)
            continue;
        const QModelIndex index = stylesList->model()->index(row, 0);
        stylesList->view()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        stylesList->view()->scrollTo(index);
        break;
    }
}

void StylesPanel::showStylesPage() {
    m_main.showSidePage(SidePage::Styles, false);
}
