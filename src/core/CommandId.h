#pragma once

#include <QString>
#include <optional>

// Every command of the menus and the tool bar: its name in the code says what
// it does, its object name is the one its menu item or tool button has (the
// language files address it). The list is the one source of the ids and of
// their names: a misspelt command does not compile.
// clang-format off
#define VELMORA_COMMANDS(X) \
    /* File */ \
    X(OpenPhoto, "AbrirFoto1") \
    X(NewClient, "NovoCliente1") \
    X(Close, "Fechar1") \
    X(CloseAll, "FecharTudo1") \
    X(SaveAs, "Salvarcomo1") \
    X(ExportFullSize, "ExportarTamanhoTotal1") \
    X(PrintSetup, "ConfigurarImpressora1") \
    X(Print, "Imprimir1") \
    X(PrintPreview, "PrintPreview1") \
    X(ConsultationHandout, "FolhetoConsulta1") \
    X(Exit, "Sair1") \
    /* Edit */ \
    X(Undo, "Desfazer1") \
    X(Redo, "Refazer1") \
    X(History, "Historico1") \
    X(Copy, "Copiar1") \
    X(Paste, "Colar1") \
    X(ShowHairstyle, "Inserir1") \
    X(HideHairstyle, "ApagarCabelo1") \
    /* Image */ \
    X(NextHairstyle, "Replay1") \
    X(FitToFace, "AjustarRosto1") \
    X(NormalSize, "TamanhoNormal1") \
    X(OriginalPhotoSize, "FotoOriginal1") \
    X(Flip, "Flip1") \
    X(EqualizePhoto, "Equalizar1") \
    X(SelectOwnHair, "SelecionarCabelo1") \
    X(HideOwnHair, "EsconderCabelo1") \
    X(SelectTwainSource, "SelecionarCapturaTWAIN1") \
    X(TwainAcquire, "CapturaTWAIN1") \
    X(ZoomOut, "ZoomOut1") \
    X(ZoomIn, "ZoomIn1") \
    /* View */ \
    X(BeforeAfter, "AntesDepois1") \
    /* Tools */ \
    X(See21Hairstyles, "VerTodos1") \
    X(See8Hairstyles, "VerTodos81") \
    X(StylesCreatorWizard, "StylesCreator1") \
    X(WebUpdate, "AtualizacaoInternet1") \
    X(Preferences, "Opcoes1") \
    X(English, "English1") \
    X(Portuguese, "Portugus1") \
    /* Retouch */ \
    X(Pencil, "Lapis1") \
    X(Eyedropper, "ContaGotas1") \
    X(PaintBucket, "Balde1") \
    X(Blur, "Manchar1") \
    X(Smudge, "RetoqSmudge") \
    X(Duplicate, "RetoqClone") \
    X(MakeUp, "Maquiagem1") \
    /* Virtual Color */ \
    X(Yellow, "Amarelo1") \
    X(Brown, "Marrom1") \
    X(Red, "Vermelho1") \
    X(Black, "Preto1") \
    X(BackToNormal, "Normal1") \
    /* Help */ \
    X(HelpTopics, "TopicosAjuda1") \
    X(About, "SobreoPrograma1") \
    /* Tool bar */ \
    X(OpenPhotoButton, "BT_ABRIR") \
    X(SaveAsButton, "BT_SALVAR") \
    X(PrintButton, "BT_IMPRIMIR") \
    X(PrintPreviewButton, "BT_PREVIEW") \
    X(NextHairstyleButton, "BT_REPLAY") \
    X(FitToFaceButton, "BT_ROSTO") \
    X(NormalSizeButton, "BT_DIMINUI") \
    X(OriginalPhotoSizeButton, "BT_ORIG") \
    X(TwainAcquireButton, "BT_Captura") \
    X(MoveResizeButton, "BT_SCROLL") \
    X(PencilButton, "BT_DRAW") \
    X(MakeUpButton, "BT_SPRAY") \
    X(LassoSelectButton, "BT_LACO") \
    X(RectangleSelectButton, "BT_SQUARE") \
    X(CropSelectionButton, "BT_CROP") \
    X(SelectOwnHairButton, "BT_CABELOPROPRIO") \
    X(PhotosPageButton, "BT_FOTOS") \
    X(StylesPageButton, "BT_CABELOS") \
    X(ColourPageButton, "BT_SLIDERS") \
    X(GalleryPageButton, "BT_GALLERY") \
    X(SidePanelButton, "BT_TABS") \
    X(See21Button, "BT_VERTODOS") \
    X(StylesCreatorButton, "BT_WIZARD") \
    X(WebUpdateButton, "BT_UPDATE") \
    X(ExitButton, "BT_SAIR")
// clang-format on

enum class CommandId {
#define VELMORA_COMMAND_ID(name, objectName) name,
    VELMORA_COMMANDS(VELMORA_COMMAND_ID)
#undef VELMORA_COMMAND_ID
};

inline constexpr int CommandCount = 0
#define VELMORA_COMMAND_COUNT(name, objectName) +1
    VELMORA_COMMANDS(VELMORA_COMMAND_COUNT)
#undef VELMORA_COMMAND_COUNT
    ;

// The object name of the command's menu item or tool button ("BT_SCROLL").
const char* ObjectName(CommandId id);
// The command with that object name, if any.
std::optional<CommandId> CommandByName(const QString& objectName);
