#pragma once

#include <QString>
#include <optional>

// Every command of the menus and the tool bar, by the object name of its menu
// item or tool button. The list is the one source of the ids and of their names:
// a misspelt command does not compile.
// clang-format off
#define VELMORA_COMMANDS(X) \
    /* File */ \
    X(AbrirFoto1) \
    X(Fechar1) \
    X(FecharTudo1) \
    X(Salvarcomo1) \
    X(ExportarTamanhoTotal1) \
    X(ConfigurarImpressora1) \
    X(Imprimir1) \
    X(PrintPreview1) \
    X(Sair1) \
    /* Edit */ \
    X(Desfazer1) \
    X(Refazer1) \
    X(Historico1) \
    X(Copiar1) \
    X(Colar1) \
    X(Inserir1) \
    X(ApagarCabelo1) \
    /* Image */ \
    X(Replay1) \
    X(AjustarRosto1) \
    X(TamanhoNormal1) \
    X(FotoOriginal1) \
    X(Flip1) \
    X(Equalizar1) \
    X(SelecionarCabelo1) \
    X(EsconderCabelo1) \
    X(SelecionarCapturaTWAIN1) \
    X(CapturaTWAIN1) \
    X(ZoomOut1) \
    X(ZoomIn1) \
    /* Tools */ \
    X(VerTodos1) \
    X(VerTodos81) \
    X(StylesCreator1) \
    X(AtualizacaoInternet1) \
    X(Opcoes1) \
    X(English1) \
    X(Portugus1) \
    /* Retouch */ \
    X(Lapis1) \
    X(ContaGotas1) \
    X(Balde1) \
    X(Manchar1) \
    X(RetoqSmudge) \
    X(RetoqClone) \
    X(Maquiagem1) \
    /* Virtual Color */ \
    X(Amarelo1) \
    X(Marrom1) \
    X(Vermelho1) \
    X(Preto1) \
    X(Normal1) \
    /* Help */ \
    X(TopicosAjuda1) \
    X(SobreoPrograma1) \
    /* Tool bar */ \
    X(BT_ABRIR) \
    X(BT_SALVAR) \
    X(BT_IMPRIMIR) \
    X(BT_PREVIEW) \
    X(BT_REPLAY) \
    X(BT_ROSTO) \
    X(BT_DIMINUI) \
    X(BT_ORIG) \
    X(BT_Captura) \
    X(BT_SCROLL) \
    X(BT_DRAW) \
    X(BT_SPRAY) \
    X(BT_LACO) \
    X(BT_SQUARE) \
    X(BT_CROP) \
    X(BT_CABELOPROPRIO) \
    X(BT_FOTOS) \
    X(BT_CABELOS) \
    X(BT_SLIDERS) \
    X(BT_GALLERY) \
    X(BT_TABS) \
    X(BT_VERTODOS) \
    X(BT_WIZARD) \
    X(BT_UPDATE) \
    X(BT_SAIR)
// clang-format on

enum class CommandId {
#define VELMORA_COMMAND_ID(name) name,
    VELMORA_COMMANDS(VELMORA_COMMAND_ID)
#undef VELMORA_COMMAND_ID
};

inline constexpr int CommandCount = 0
#define VELMORA_COMMAND_COUNT(name) +1
    VELMORA_COMMANDS(VELMORA_COMMAND_COUNT)
#undef VELMORA_COMMAND_COUNT
    ;

// The object name of the command's menu item or tool button ("BT_SCROLL").
const char* ObjectName(CommandId id);
// The command with that object name, if any.
std::optional<CommandId> CommandByName(const QString& objectName);
