/*
 * Holds the main window's menus, menu items and tool buttons as three constant lists, each built
 * once on first call as a function-local static and returned by reference, so every caller shares
 * one copy that lives until program exit. Menu items point at their menu by an object-name string
 * rather than by index, and tool buttons may name the menu item whose handler they share. The
 * lists carry no behaviour: captions, shortcuts and the managed, mode and separator flags are only
 * read by the code that builds the window.
 */
#include "app/CommandTable.h"

namespace CommandTable {

const QList<Menu>& Menus() {
    // Eight menus, of which only Retoque1 and CorVirtual1 are managed, so those two follow the
    // command state as a whole, while in the others only the items flagged managed do.
    static const QList<Menu> menus{
        {"Arquivo1", "&File", false},
        {"Editar1", "&Edit", false},
        {"Imagem1", "&Image", false},
        {"Exibir1", "Vie&w", false},
        {"Ferramentas1", "&Tools", false},
        {"Retoque1", "&Retouch", true},
        {"CorVirtual1", "&Virtual Color", true},
        {"Ajuda1", "&Help", false},
    };
    return menus;
}

// Each item's first field must match a Menus() objectName character for character, since that
// string is its only link to its menu.
const QList<MenuItem>& MenuItems() {
    // Rows read menu, id, caption, shortcut, managed, separatorAfter: CloseAll, for instance, is
    // managed and ends its group with a separator. An empty shortcut means none, as for the
    // Retoque1 tools and About. Close's Ctrl+F4 and the zoom keys F8 and F9 are the keys a
    // subwindow's system menu would otherwise take, which is why makeDocument clears that menu's
    // shortcuts.
    static const QList<MenuItem> items{
        {"Arquivo1", CommandId::OpenPhoto, "&Open Photo", "Ctrl+O", false, false},
        {"Arquivo1", CommandId::NewClient, "New C&lient\xE2\x80\xA6", "Ctrl+Shift+N", false, false},
        {"Arquivo1", CommandId::Close, "&Close", "Ctrl+F4", true, false},
        {"Arquivo1", CommandId::CloseAll, "Close &All", "Shift+F4", true, true},
        {"Arquivo1", CommandId::SaveAs, "&Save As...", "Ctrl+S", true, false},
        {"Arquivo1", CommandId::ExportFullSize, "Export &Full Size...", "Ctrl+Shift+S", true, true},
        {"Arquivo1", CommandId::PrintSetup, "Pr&int Setup", "Ctrl+I", false, false},
        {"Arquivo1", CommandId::Print, "&Print", "Ctrl+P", true, false},
        {"Arquivo1", CommandId::PrintPreview, "Print Previe&w", "Ctrl+W", true, false},
        {"Arquivo1", CommandId::ConsultationHandout, "Consultation &Handout\xE2\x80\xA6", "", false, true},
        {"Arquivo1", CommandId::Exit, "E&xit", "Ctrl+X", false, false},

        {"Editar1", CommandId::Undo, "&Undo", "Ctrl+Z", true, false},
        {"Editar1", CommandId::Redo, "&Redo", "Ctrl+Y", true, false},
        {"Editar1", CommandId::History, "Hist&ory...", "Ctrl+H", false, true},
        {"Editar1", CommandId::Copy, "&Copy", "Ctrl+C", true, false},
        {"Editar1", CommandId::Paste, "&Paste", "Ctrl+V", false, true},
        {"Editar1", CommandId::ShowHairstyle, "&Show Hairstyle", "Ins", true, false},
        {"Editar1", CommandId::HideHairstyle, "&Hide Hairstyle", "Del", true, false},

        {"Imagem1", CommandId::NextHairstyle, "&Next Hairstyle", "Ctrl+R", true, false},
        {"Imagem1", CommandId::FitToFace, "Fit to F&ace", "Ctrl+Shift+F", true, false},
        {"Imagem1", CommandId::NormalSize, "&Normal Size", "F10", true, false},
        {"Imagem1", CommandId::OriginalPhotoSize, "&Original Photo Size", "F11", true, false},
        {"Imagem1", CommandId::Flip, "&Flip", "Ctrl+F", true, false},
        {"Imagem1", CommandId::EqualizePhoto, "Equali&ze Photo", "Ctrl+E", true, false},
        {"Imagem1", CommandId::SelectOwnHair, "Select Own &Hair", "Ctrl+Shift+H", true, false},
        {"Imagem1", CommandId::HideOwnHair, "Hi&de Own Hair", "Ctrl+Alt+H", true, true},
        {"Imagem1", CommandId::SelectTwainSource, "&Select Twain Source", "Ctrl+Alt+T", false, false},
        {"Imagem1", CommandId::TwainAcquire, "&Twain Acquire", "Ctrl+T", false, true},
        {"Imagem1", CommandId::ZoomOut, "Zoom O&ut", "F8", false, false},
        {"Imagem1", CommandId::ZoomIn, "&Zoom In", "F9", false, false},

        {"Exibir1", CommandId::BeforeAfter, "&Before / After", "Ctrl+B", true, false},

        {"Ferramentas1", CommandId::See21Hairstyles, "See &21 Hairstyles", "F12", true, false},
        {"Ferramentas1", CommandId::See8Hairstyles, "See &8 Hairstyles", "Shift+F8", true, true},
        {"Ferramentas1", CommandId::StylesCreatorWizard, "&Styles Creator Wizard", "F2", false, false},
        {"Ferramentas1", CommandId::WebUpdate, "Web &Update", "Ctrl+U", false, false},
        {"Ferramentas1", CommandId::Preferences, "&Preferences", "F3", false, true},
        {"Ferramentas1", CommandId::English, "&English", "Ctrl+Alt+E", false, false},
        {"Ferramentas1", CommandId::Portuguese, "&Portugu\xC3\xAAs", "Ctrl+Alt+P", false, false},

        {"Retoque1", CommandId::Pencil, "&Pencil", "", true, false},
        {"Retoque1", CommandId::Eyedropper, "&Eyedropper", "", true, false},
        {"Retoque1", CommandId::PaintBucket, "&Paint Bucket", "", true, false},
        {"Retoque1", CommandId::Blur, "&Blur", "", true, false},
        {"Retoque1", CommandId::Smudge, "Sm&udge", "", true, false},
        {"Retoque1", CommandId::Duplicate, "&Duplicate", "", true, false},
        {"Retoque1", CommandId::MakeUp, "&Make-Up", "", true, false},

        {"CorVirtual1", CommandId::Yellow, "&Yellow", "F4", true, false},
        {"CorVirtual1", CommandId::Brown, "&Brown", "F5", true, false},
        {"CorVirtual1", CommandId::Red, "&Red", "F6", true, false},
        {"CorVirtual1", CommandId::Black, "&Black", "F7", true, false},
        {"CorVirtual1", CommandId::BackToNormal, "&Back to Normal", "Ctrl+N", true, false},

        {"Ajuda1", CommandId::HelpTopics, "&Velmora Help", "F1", false, false},
        {"Ajuda1", CommandId::About, "&About", "", false, false},
    };
    return items;
}

// Rows read id, hint, menuItem, modeGroup, managed, separatorAfter. Where menuItem is
// std::nullopt, no menu handler is shared; bindShellHandlers, for one, binds PhotosPageButton and
// SidePanelButton by their own ids.
const QList<ToolButton>& ToolButtons() {
    // Six buttons carry modeGroup: MoveResize, Pencil, MakeUp, LassoSelect, RectangleSelect and
    // CropSelection, the group in which exactly one is down. Pencil and MakeUp also name Retoque1
    // items, so those tools share one handler between the button and the menu.
    static const QList<ToolButton> buttons{
        {CommandId::OpenPhotoButton, "Open Photo", CommandId::OpenPhoto, false, false, false},
        {CommandId::SaveAsButton, "Save As", CommandId::SaveAs, false, true, false},
        {CommandId::PrintButton, "Print", CommandId::Print, false, true, false},
        {CommandId::PrintPreviewButton, "Print Preview", CommandId::PrintPreview, false, true, false},
        {CommandId::NextHairstyleButton, "Next Hairstyle", CommandId::NextHairstyle, false, true, false},
        {CommandId::FitToFaceButton, "Fit to Face", CommandId::FitToFace, false, true, false},
        {CommandId::NormalSizeButton, "Normal Size", CommandId::NormalSize, false, true, false},
        {CommandId::OriginalPhotoSizeButton, "Original Photo Size", CommandId::OriginalPhotoSize, false, true,
         true},
        {CommandId::TwainAcquireButton, "Twain Acquire", CommandId::TwainAcquire, false, false, true},
        {CommandId::MoveResizeButton, "Move, Resize Hairstyle", std::nullopt, true, true, false},
        {CommandId::PencilButton, "Pencil", CommandId::Pencil, true, true, false},
        {CommandId::MakeUpButton, "Make-Up", CommandId::MakeUp, true, true, false},
        {CommandId::LassoSelectButton, "Lasso Select", std::nullopt, true, true, false},
        {CommandId::RectangleSelectButton, "Rectangle Select", std::nullopt, true, true, false},
        {CommandId::CropSelectionButton, "Crop Selection", std::nullopt, true, true, false},
        {CommandId::SelectOwnHairButton, "Select Own Hair", CommandId::SelectOwnHair, false, true, true},
        {CommandId::PhotosPageButton, "Photos", std::nullopt, false, false, false},
        {CommandId::StylesPageButton, "Hairstyles", std::nullopt, false, false, false},
        {CommandId::ColourPageButton, "Color Panel", std::nullopt, false, false, false},
        {CommandId::GalleryPageButton, "Add to Gallery", std::nullopt, false, false, false},
        {CommandId::SidePanelButton, "Hide/Show Tabs", std::nullopt, false, false, true},
        {CommandId::See21Button, "See 21 Hairstyles", CommandId::See21Hairstyles, false, true, false},
        {CommandId::StylesCreatorButton, "Styles Creator Wizard", CommandId::StylesCreatorWizard, false,
         false, false},
        {CommandId::WebUpdateButton, "Web Update", CommandId::WebUpdate, false, false, true},
        {CommandId::ExitButton, "Exit", CommandId::Exit, false, false, false},
    };
    return buttons;
}

} // namespace CommandTable
