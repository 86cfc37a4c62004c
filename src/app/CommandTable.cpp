#include "app/CommandTable.h"

namespace CommandTable {

const QList<Menu>& Menus() {
    static const QList<Menu> menus{
        {"Arquivo1", "&File", false},   {"Editar1", "&Edit", false},
        {"Imagem1", "&Image", false},   {"Ferramentas1", "&Tools", false},
        {"Retoque1", "&Retouch", true}, {"CorVirtual1", "&Virtual Color", true},
        {"Ajuda1", "&Help", false},
    };
    return menus;
}

const QList<MenuItem>& MenuItems() {
    static const QList<MenuItem> items{
        {"Arquivo1", CommandId::AbrirFoto1, "&Open Photo", "Ctrl+O", false, false},
        {"Arquivo1", CommandId::Fechar1, "&Close", "Ctrl+F4", true, false},
        {"Arquivo1", CommandId::FecharTudo1, "Close &All", "Shift+F4", true, true},
        {"Arquivo1", CommandId::Salvarcomo1, "&Save As...", "Ctrl+S", true, false},
        {"Arquivo1", CommandId::ExportarTamanhoTotal1, "Export &Full Size...", "Ctrl+Shift+S", true, true},
        {"Arquivo1", CommandId::ConfigurarImpressora1, "Pr&int Setup", "Ctrl+I", false, false},
        {"Arquivo1", CommandId::Imprimir1, "&Print", "Ctrl+P", true, false},
        {"Arquivo1", CommandId::PrintPreview1, "Print Previe&w", "Ctrl+W", true, true},
        {"Arquivo1", CommandId::Sair1, "E&xit", "Ctrl+X", false, false},

        {"Editar1", CommandId::Desfazer1, "&Undo", "Ctrl+Z", true, false},
        {"Editar1", CommandId::Refazer1, "&Redo", "Ctrl+Y", true, false},
        {"Editar1", CommandId::Historico1, "Hist&ory...", "Ctrl+H", false, true},
        {"Editar1", CommandId::Copiar1, "&Copy", "Ctrl+C", true, false},
        {"Editar1", CommandId::Colar1, "&Paste", "Ctrl+V", false, true},
        {"Editar1", CommandId::Inserir1, "&Show Hairstyle", "Ins", true, false},
        {"Editar1", CommandId::ApagarCabelo1, "&Hide Hairstyle", "Del", true, false},

        {"Imagem1", CommandId::Replay1, "&Next Hairstyle", "Ctrl+R", true, false},
        {"Imagem1", CommandId::AjustarRosto1, "Fit to F&ace", "Ctrl+Shift+F", true, false},
        {"Imagem1", CommandId::TamanhoNormal1, "&Normal Size", "F10", true, false},
        {"Imagem1", CommandId::FotoOriginal1, "&Original Photo Size", "F11", true, false},
        {"Imagem1", CommandId::Flip1, "&Flip", "Ctrl+F", true, false},
        {"Imagem1", CommandId::Equalizar1, "Equali&ze Photo", "Ctrl+E", true, false},
        {"Imagem1", CommandId::SelecionarCabelo1, "Select Own &Hair", "Ctrl+Shift+H", true, false},
        {"Imagem1", CommandId::EsconderCabelo1, "Hi&de Own Hair", "Ctrl+Alt+H", true, true},
        {"Imagem1", CommandId::SelecionarCapturaTWAIN1, "&Select Twain Source", "Ctrl+Alt+T", false, false},
        {"Imagem1", CommandId::CapturaTWAIN1, "&Twain Acquire", "Ctrl+T", false, true},
        {"Imagem1", CommandId::ZoomOut1, "Zoom O&ut", "F8", false, false},
        {"Imagem1", CommandId::ZoomIn1, "&Zoom In", "F9", false, false},

        {"Ferramentas1", CommandId::VerTodos1, "See &21 Hairstyles", "F12", true, false},
        {"Ferramentas1", CommandId::VerTodos81, "See &8 Hairstyles", "Shift+F8", true, true},
        {"Ferramentas1", CommandId::StylesCreator1, "&Styles Creator Wizard", "F2", false, false},
        {"Ferramentas1", CommandId::AtualizacaoInternet1, "Web &Update", "Ctrl+U", false, false},
        {"Ferramentas1", CommandId::Opcoes1, "&Preferences", "F3", false, true},
        {"Ferramentas1", CommandId::English1, "&English", "Ctrl+Alt+E", false, false},
        {"Ferramentas1", CommandId::Portugus1, "&Portugu\xC3\xAAs", "Ctrl+Alt+P", false, false},

        {"Retoque1", CommandId::Lapis1, "&Pencil", "", true, false},
        {"Retoque1", CommandId::ContaGotas1, "&Eyedropper", "", true, false},
        {"Retoque1", CommandId::Balde1, "&Paint Bucket", "", true, false},
        {"Retoque1", CommandId::Manchar1, "&Blur", "", true, false},
        {"Retoque1", CommandId::RetoqSmudge, "Sm&udge", "", true, false},
        {"Retoque1", CommandId::RetoqClone, "&Duplicate", "", true, false},
        {"Retoque1", CommandId::Maquiagem1, "&Make-Up", "", true, false},

        {"CorVirtual1", CommandId::Amarelo1, "&Yellow", "F4", true, false},
        {"CorVirtual1", CommandId::Marrom1, "&Brown", "F5", true, false},
        {"CorVirtual1", CommandId::Vermelho1, "&Red", "F6", true, false},
        {"CorVirtual1", CommandId::Preto1, "&Black", "F7", true, false},
        {"CorVirtual1", CommandId::Normal1, "&Back to Normal", "Ctrl+N", true, false},

        {"Ajuda1", CommandId::TopicosAjuda1, "&Velmora Help", "F1", false, false},
        {"Ajuda1", CommandId::SobreoPrograma1, "&About", "", false, false},
    };
    return items;
}

const QList<ToolButton>& ToolButtons() {
    static const QList<ToolButton> buttons{
        {CommandId::BT_ABRIR, "Open Photo", CommandId::AbrirFoto1, false, false, false},
        {CommandId::BT_SALVAR, "Save As", CommandId::Salvarcomo1, false, true, false},
        {CommandId::BT_IMPRIMIR, "Print", CommandId::Imprimir1, false, true, false},
        {CommandId::BT_PREVIEW, "Print Preview", CommandId::PrintPreview1, false, true, false},
        {CommandId::BT_REPLAY, "Next Hairstyle", CommandId::Replay1, false, true, false},
        {CommandId::BT_ROSTO, "Fit to Face", CommandId::AjustarRosto1, false, true, false},
        {CommandId::BT_DIMINUI, "Normal Size", CommandId::TamanhoNormal1, false, true, false},
        {CommandId::BT_ORIG, "Original Photo Size", CommandId::FotoOriginal1, false, true, true},
        {CommandId::BT_Captura, "Twain Acquire", CommandId::CapturaTWAIN1, false, false, true},
        {CommandId::BT_SCROLL, "Move, Resize Hairstyle", std::nullopt, true, true, false},
        {CommandId::BT_DRAW, "Pencil", CommandId::Lapis1, true, true, false},
        {CommandId::BT_SPRAY, "Make-Up", CommandId::Maquiagem1, true, true, false},
        {CommandId::BT_LACO, "Lasso Select", std::nullopt, true, true, false},
        {CommandId::BT_SQUARE, "Rectangle Select", std::nullopt, true, true, false},
        {CommandId::BT_CROP, "Crop Selection", std::nullopt, true, true, false},
        {CommandId::BT_CABELOPROPRIO, "Select Own Hair", CommandId::SelecionarCabelo1, false, true, true},
        {CommandId::BT_FOTOS, "Photos", std::nullopt, false, false, false},
        {CommandId::BT_CABELOS, "Hairstyles", std::nullopt, false, false, false},
        {CommandId::BT_SLIDERS, "Color Panel", std::nullopt, false, false, false},
        {CommandId::BT_GALLERY, "Add to Gallery", std::nullopt, false, false, false},
        {CommandId::BT_TABS, "Hide/Show Tabs", std::nullopt, false, false, true},
        {CommandId::BT_VERTODOS, "See 21 Hairstyles", CommandId::VerTodos1, false, true, false},
        {CommandId::BT_WIZARD, "Styles Creator Wizard", CommandId::StylesCreator1, false, false, false},
        {CommandId::BT_UPDATE, "Web Update", CommandId::AtualizacaoInternet1, false, false, true},
        {CommandId::BT_SAIR, "Exit", CommandId::Sair1, false, false, false},
    };
    return buttons;
}

} // namespace CommandTable
