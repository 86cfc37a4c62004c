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
        {"Arquivo1", "AbrirFoto1", "&Open Photo", "Ctrl+O", false, false},
        {"Arquivo1", "Fechar1", "&Close", "Ctrl+F4", true, false},
        {"Arquivo1", "FecharTudo1", "Close &All", "Shift+F4", true, true},
        {"Arquivo1", "Salvarcomo1", "&Save As...", "Ctrl+S", true, true},
        {"Arquivo1", "ConfigurarImpressora1", "Pr&int Setup", "Ctrl+I", false, false},
        {"Arquivo1", "Imprimir1", "&Print", "Ctrl+P", true, false},
        {"Arquivo1", "PrintPreview1", "Print Previe&w", "Ctrl+W", true, true},
        {"Arquivo1", "Sair1", "E&xit", "Ctrl+X", false, false},

        {"Editar1", "Desfazer1", "&Undo", "Ctrl+Z", true, false},
        {"Editar1", "Copiar1", "&Copy", "Ctrl+C", true, false},
        {"Editar1", "Colar1", "&Paste", "Ctrl+V", false, true},
        {"Editar1", "Inserir1", "&Show Hairstyle", "Ins", true, false},
        {"Editar1", "ApagarCabelo1", "&Hide Hairstyle", "Del", true, false},

        {"Imagem1", "Replay1", "&Next Hairstyle", "Ctrl+R", true, false},
        {"Imagem1", "TamanhoNormal1", "&Normal Size", "F10", true, false},
        {"Imagem1", "FotoOriginal1", "&Original Photo Size", "F11", true, false},
        {"Imagem1", "Flip1", "&Flip", "Ctrl+F", true, false},
        {"Imagem1", "Equalizar1", "Equali&ze Photo", "Ctrl+E", true, true},
        {"Imagem1", "SelecionarCapturaTWAIN1", "&Select Twain Source", "Ctrl+Alt+T", false, false},
        {"Imagem1", "CapturaTWAIN1", "&Twain Acquire", "Ctrl+T", false, true},
        {"Imagem1", "ZoomOut1", "Zoom O&ut", "F8", false, false},
        {"Imagem1", "ZoomIn1", "&Zoom In", "F9", false, false},

        {"Ferramentas1", "VerTodos1", "See &21 Hairstyles", "F12", true, false},
        {"Ferramentas1", "VerTodos81", "See &8 Hairstyles", "Shift+F8", true, true},
        {"Ferramentas1", "StylesCreator1", "&Styles Creator Wizard", "F2", false, false},
        {"Ferramentas1", "AtualizacaoInternet1", "Web &Update", "Ctrl+U", false, false},
        {"Ferramentas1", "Opcoes1", "&Preferences", "F3", false, true},
        {"Ferramentas1", "English1", "&English", "Ctrl+Alt+E", false, false},
        {"Ferramentas1", "Portugus1", "&Portugu\xC3\xAAs", "Ctrl+Alt+P", false, false},

        {"Retoque1", "Lapis1", "&Pencil", "", true, false},
        {"Retoque1", "ContaGotas1", "&Eyedropper", "", true, false},
        {"Retoque1", "Balde1", "&Paint Bucket", "", true, false},
        {"Retoque1", "Manchar1", "&Blur", "", true, false},
        {"Retoque1", "RetoqSmudge", "Sm&udge", "", true, false},
        {"Retoque1", "RetoqClone", "&Duplicate", "", true, false},
        {"Retoque1", "Maquiagem1", "&Make-Up", "", true, false},

        {"CorVirtual1", "Amarelo1", "&Yellow", "F4", true, false},
        {"CorVirtual1", "Marrom1", "&Brown", "F5", true, false},
        {"CorVirtual1", "Vermelho1", "&Red", "F6", true, false},
        {"CorVirtual1", "Preto1", "&Black", "F7", true, false},
        {"CorVirtual1", "Normal1", "&Back to Normal", "Ctrl+N", true, false},

        {"Ajuda1", "TopicosAjuda1", "&Velmora Help", "F1", false, false},
        {"Ajuda1", "SobreoPrograma1", "&About", "", false, false},
    };
    return items;
}

const QList<ToolButton>& ToolButtons() {
    static const QList<ToolButton> buttons{
        {"BT_ABRIR", "Open Photo", "AbrirFoto1", false, false, false},
        {"BT_SALVAR", "Save As", "Salvarcomo1", false, true, false},
        {"BT_IMPRIMIR", "Print", "Imprimir1", false, true, false},
        {"BT_PREVIEW", "Print Preview", "PrintPreview1", false, true, false},
        {"BT_REPLAY", "Next Hairstyle", "Replay1", false, true, false},
        {"BT_DIMINUI", "Normal Size", "TamanhoNormal1", false, true, false},
        {"BT_ORIG", "Original Photo Size", "FotoOriginal1", false, true, true},
        {"BT_Captura", "Twain Acquire", "CapturaTWAIN1", false, false, true},
        {"BT_SCROLL", "Move, Resize Hairstyle", nullptr, true, true, false},
        {"BT_DRAW", "Pencil", "Lapis1", true, true, false},
        {"BT_SPRAY", "Make-Up", "Maquiagem1", true, true, false},
        {"BT_LACO", "Lasso Select", nullptr, true, true, false},
        {"BT_SQUARE", "Rectangle Select", nullptr, true, true, false},
        {"BT_CROP", "Crop Selection", nullptr, true, true, true},
        {"BT_FOTOS", "Photos", nullptr, false, false, false},
        {"BT_CABELOS", "Hairstyles", nullptr, false, false, false},
        {"BT_SLIDERS", "Color Panel", nullptr, false, false, false},
        {"BT_GALLERY", "Add to Gallery", nullptr, false, false, false},
        {"BT_TABS", "Hide/Show Tabs", nullptr, false, false, true},
        {"BT_VERTODOS", "See 21 Hairstyles", "VerTodos1", false, true, false},
        {"BT_WIZARD", "Styles Creator Wizard", "StylesCreator1", false, false, false},
        {"BT_UPDATE", "Web Update", "AtualizacaoInternet1", false, false, true},
        {"BT_SAIR", "Exit", "Sair1", false, false, false},
    };
    return buttons;
}

} // namespace CommandTable
