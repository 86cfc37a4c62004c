# Páginas de ajuda em português: (arquivo, título, corpo html)
PAGES = [
("start.html", "Primeiros passos", """
<p>O Velmora permite experimentar penteados em uma foto de rosto. Uma sessão típica:</p>
<ol>
<li><b>Abra uma foto</b>: <i>Arquivo &gt; Abrir Foto</i> (Ctrl+O), um clique em uma imagem da guia <a href="photos.html">Fotos</a>, <i>Editar &gt; Colar</i> (Ctrl+V) ou <i>Imagem &gt; Capturar Twain</i> (Ctrl+T). Cada foto abre em uma janela própria.</li>
<li><b>Escolha um penteado</b> na guia <a href="styles.html">Estilos</a>: escolha uma pasta e um tipo e clique em uma imagem. O penteado é colocado sobre a foto, no canto superior esquerdo.</li>
<li><b>Ajuste-o à cabeça</b>: no modo <i>Mover, Redimensionar Penteado</i> (as quatro setas na barra de ferramentas), arraste o penteado até o lugar e puxe as alças para esticá-lo. As setas do teclado o movem um pixel por vez; Ctrl+Page Up e Ctrl+Page Down o giram um grau (cinco com Shift), e o ângulo aparece no canto dele.</li>
<li><b>Mude a cor</b> na guia <a href="colors.html">Cores</a> ou com o menu <a href="virtualcolor.html">Cor Virtual</a>, e retoque a foto com as ferramentas de <a href="retouch.html">Retoque</a>.</li>
<li><b>Guarde o resultado</b>: <i>Arquivo &gt; Salvar Como</i> (Ctrl+S), o botão <i>Adicionar à Galeria</i> (veja a guia <a href="gallery.html">Galeria</a>) ou <i>Arquivo &gt; Imprimir</i> (Ctrl+P).</li>
</ol>
<p><img src="images/window.png" width="560" alt="A janela principal com uma foto e a guia Estilos"></p>
<p>A janela principal tem os <a href="file.html">menus</a>, a <a href="toolbar.html">barra de ferramentas</a> e, à direita, o painel lateral com quatro guias. <i>Ocultar/Mostrar Abas</i> na barra de ferramentas esconde o painel lateral para dar mais espaço às fotos.</p>
"""),
("file.html", "Menu Arquivo", """
<table>
<tr><th>Comando</th><th>Teclas</th><th>O que faz</th></tr>
<tr><td>Abrir Foto</td><td>Ctrl+O</td><td>Abre uma foto da pasta <i>Photos</i> (ou de qualquer outra) em uma nova janela. Abre imagens JPEG, PNG, BMP, GIF e TIFF.</td></tr>
<tr><td>Fechar</td><td>Ctrl+F4</td><td>Fecha a foto ativa. Se ela tiver alterações que não foram salvas nem adicionadas à galeria, o Velmora pergunta antes.</td></tr>
<tr><td>Fechar Todas</td><td>Shift+F4</td><td>Fecha todas as fotos, uma após a outra.</td></tr>
<tr><td>Salvar Como...</td><td>Ctrl+S</td><td>Salva a foto com o penteado, exatamente como você a vê, como uma nova imagem. Em JPEG é possível escolher a qualidade.</td></tr>
<tr><td>Configurar Impressora</td><td>Ctrl+I</td><td>Escolhe a impressora e o papel.</td></tr>
<tr><td>Imprimir</td><td>Ctrl+P</td><td>Imprime a foto com o penteado.</td></tr>
<tr><td>Visualizar Impressão</td><td>Ctrl+W</td><td>Mostra as fotos abertas lado a lado em uma folha, como seriam impressas.</td></tr>
<tr><td>Sair</td><td>Ctrl+X ou Ctrl+Q</td><td>Fecha todas as fotos e depois o programa.</td></tr>
</table>
<p>Veja também: <a href="edit.html">menu Editar</a>, <a href="gallery.html">guia Galeria</a>.</p>
"""),
("edit.html", "Menu Editar", """
<table>
<tr><th>Comando</th><th>Teclas</th><th>O que faz</th></tr>
<tr><td>Desfazer</td><td>Ctrl+Z</td><td>Desfaz a última alteração da foto ou do penteado. Há um só nível: pressionar de novo dá a mesma imagem.</td></tr>
<tr><td>Copiar</td><td>Ctrl+C</td><td>Copia a foto com o penteado, como você a vê, para a área de transferência.</td></tr>
<tr><td>Colar</td><td>Ctrl+V</td><td>Abre a imagem da área de transferência como uma nova foto. Se não houver imagem, o Velmora avisa.</td></tr>
<tr><td>Mostrar Penteado</td><td>Ins</td><td>Mostra de novo o penteado sobre a foto.</td></tr>
<tr><td>Ocultar Penteado</td><td>Del</td><td>Esconde o penteado para ver só a foto; a posição e o tamanho dele são mantidos.</td></tr>
</table>
"""),
("image.html", "Menu Imagem", """
<table>
<tr><th>Comando</th><th>Teclas</th><th>O que faz</th></tr>
<tr><td>Próximo Penteado</td><td>Ctrl+R</td><td>Abre a mesma foto em uma nova janela com o penteado seguinte da mesma pasta e tipo, na mesma posição e escala. Uma forma rápida de comparar penteados.</td></tr>
<tr><td>Tamanho Normal</td><td>F10</td><td>Volta a foto ao tamanho que tinha ao ser aberta.</td></tr>
<tr><td>Tamanho Original da Foto</td><td>F11</td><td>Mostra a foto no tamanho real, um pixel da imagem por pixel da tela.</td></tr>
<tr><td>Espelhar</td><td>Ctrl+F</td><td>Espelha a foto da esquerda para a direita.</td></tr>
<tr><td>Equalizar Foto</td><td>Ctrl+E</td><td>Distribui os tons da foto por toda a faixa: uma foto apagada ou escura fica mais nítida.</td></tr>
<tr><td>Selecionar Fonte Twain</td><td>Ctrl+Alt+T</td><td>Escolhe o scanner ou a câmera de onde capturar.</td></tr>
<tr><td>Capturar Twain</td><td>Ctrl+T</td><td>Digitaliza uma foto e a abre em uma nova janela.</td></tr>
<tr><td>Reduzir Zoom / Ampliar Zoom</td><td>F8 / F9</td><td>Mostra a foto menor ou maior.</td></tr>
</table>
<p>Seleções: os botões <i>Seleção Laço</i> e <i>Seleção Retangular</i> marcam uma parte da foto; <i>Recortar Seleção</i> mantém só o retângulo. Com uma seleção de laço, a guia <a href="colors.html">Cores</a> muda a cor apenas do que está dentro dela.</p>
"""),
("tools.html", "Menu Ferramentas", """
<table>
<tr><th>Comando</th><th>Teclas</th><th>O que faz</th></tr>
<tr><td>Ver 21 Penteados</td><td>F12</td><td>Mostra a foto com 21 penteados da pasta e tipo atuais de uma vez, página por página, para compará-los e imprimi-los.</td></tr>
<tr><td>Ver 8 Penteados</td><td>Shift+F8</td><td>O mesmo com 8 imagens maiores por página.</td></tr>
<tr><td>Assistente Criador de Estilos</td><td>F2</td><td>Guia você na criação de um penteado próprio a partir da foto de um modelo; ele é salvo na pasta <i>User</i> da guia <a href="styles.html">Estilos</a>.</td></tr>
<tr><td>Atualização pela Internet</td><td>Ctrl+U</td><td>Verifica se foi publicada uma versão mais nova do Velmora e oferece a página de download. O endereço consultado é definido nas Preferências.</td></tr>
<tr><td>Preferências</td><td>F3</td><td>O tamanho das miniaturas, a porcentagem da mistura de cores, a intensidade da maquiagem, a pasta e o tipo de penteado iniciais, as 42 cores da paleta e o endereço de atualização.</td></tr>
<tr><td>English</td><td>Ctrl+Alt+E</td><td>Mostra o Velmora, e esta ajuda, em inglês.</td></tr>
<tr><td>Português</td><td>Ctrl+Alt+P</td><td>Mostra o Velmora, e esta ajuda, em português.</td></tr>
</table>
"""),
("retouch.html", "Menu Retoque", """
<p>As ferramentas de retoque pintam direto na foto ou no penteado, onde você pressionar o botão do mouse. Escolha uma ferramenta e arraste sobre a imagem. A caixa <i>Largura da Linha</i> na barra de ferramentas define a largura do Lápis e da Maquiagem. Pressione as quatro setas (<i>Mover, Redimensionar Penteado</i>) para parar de pintar.</p>
<table>
<tr><th>Ferramenta</th><th>O que faz</th></tr>
<tr><td>Lápis</td><td>Desenha na cor escolhida na guia <a href="colors.html">Cores</a>.</td></tr>
<tr><td>Conta-gotas</td><td>Pega a cor sob o ponteiro como cor de desenho.</td></tr>
<tr><td>Balde de Tinta</td><td>Preenche uma área de cor parecida com a cor de desenho.</td></tr>
<tr><td>Desfocar</td><td>Suaviza a imagem sob o ponteiro, por exemplo uma borda dura do penteado.</td></tr>
<tr><td>Borrar</td><td>Empurra as cores em uma direção, como um dedo sobre tinta fresca.</td></tr>
<tr><td>Duplicar</td><td>Copia uma parte da imagem sobre outra: clique com o botão direito de onde copiar e pinte com o botão esquerdo.</td></tr>
<tr><td>Maquiagem</td><td>Aplica uma cor suave (lábios, bochechas, olhos) na foto. Enquanto isso o penteado fica oculto. A intensidade é a do controle de maquiagem da guia Cores.</td></tr>
</table>
"""),
("virtualcolor.html", "Menu Cor Virtual", """
<p>As cores virtuais mudam a cor do penteado em um só passo, sempre a partir do penteado como foi guardado por último, para que não se acumulem.</p>
<table>
<tr><th>Comando</th><th>Teclas</th><th>Cor</th></tr>
<tr><td>Amarelo</td><td>F4</td><td>loiro dourado</td></tr>
<tr><td>Castanho</td><td>F5</td><td>castanho</td></tr>
<tr><td>Ruivo</td><td>F6</td><td>ruivo</td></tr>
<tr><td>Preto</td><td>F7</td><td>preto</td></tr>
<tr><td>Voltar ao Normal</td><td>Ctrl+N</td><td>as cores originais do penteado</td></tr>
</table>
<p>Para qualquer outra cor, use a paleta e a mistura de cores da guia <a href="colors.html">Cores</a>. <i>Atualizar Cor</i> guarda o visual alcançado.</p>
"""),
("helpmenu.html", "Menu Ajuda", """
<table>
<tr><th>Comando</th><th>Teclas</th><th>O que faz</th></tr>
<tr><td>Ajuda do Velmora</td><td>F1</td><td>Abre esta ajuda no idioma em que o Velmora está. A ajuda funciona sem conexão com a Internet.</td></tr>
<tr><td>Sobre</td><td></td><td>Mostra o nome do produto, a versão instalada e como falar conosco. <i>OK</i> ou Esc fecha a janela.</td></tr>
</table>
<p>Na janela de ajuda, a lista à esquerda leva a todos os tópicos; <i>Conteúdo</i>, <i>Voltar</i> e <i>Avançar</i> passam de uma página a outra e Esc fecha a janela. Links para sites abrem no seu navegador.</p>
"""),
("toolbar.html", "Barra de ferramentas", """
<p>Os botões da barra de ferramentas, da esquerda para a direita. Deixar o ponteiro sobre um botão mostra o nome dele.</p>
<table>
<tr><th>Botão</th><th>Equivale a</th></tr>
<tr><td>Abrir Foto, Salvar Como, Imprimir, Visualizar Impressão</td><td>o <a href="file.html">menu Arquivo</a></td></tr>
<tr><td>Próximo Penteado, Tamanho Normal, Tamanho Original da Foto, Capturar Twain</td><td>o <a href="image.html">menu Imagem</a></td></tr>
<tr><td>Mover, Redimensionar Penteado (as quatro setas)</td><td>o modo normal: arrastar o penteado e as alças dele</td></tr>
<tr><td>Lápis, Maquiagem, Largura da Linha</td><td>o <a href="retouch.html">menu Retoque</a></td></tr>
<tr><td>Seleção Laço, Seleção Retangular, Recortar Seleção</td><td>seleções, veja o <a href="image.html">menu Imagem</a></td></tr>
<tr><td>Fotos, Penteados, Painel de Cores</td><td>as guias <a href="photos.html">Fotos</a>, <a href="styles.html">Estilos</a> e <a href="colors.html">Cores</a></td></tr>
<tr><td>Adicionar à Galeria</td><td>guarda a foto com o penteado na <a href="gallery.html">Galeria</a></td></tr>
<tr><td>Ocultar/Mostrar Abas</td><td>esconde ou mostra o painel lateral</td></tr>
<tr><td>Ver 21 Penteados, Assistente Criador de Estilos, Atualização pela Internet</td><td>o <a href="tools.html">menu Ferramentas</a></td></tr>
<tr><td>Sair</td><td>Arquivo &gt; Sair</td></tr>
</table>
"""),
("photos.html", "Guia Fotos", """
<p><img src="images/photos.png" alt="A guia Fotos" align="right">A guia Fotos mostra as imagens da pasta <i>Photos</i> ao lado do programa. Clique em uma imagem para abri-la em uma nova janela.</p>
<ul>
<li><b>Excluir Foto(s)</b> move as fotos selecionadas para a lixeira, depois de perguntar. Selecione várias com Ctrl ou Shift.</li>
<li><b>Maximizar</b> alarga a lista e mostra miniaturas maiores; pressione de novo para voltar. O tamanho das miniaturas é definido nas Preferências.</li>
</ul>
<p>As fotos digitalizadas ou coladas ficam na pasta <i>Temp</i> até você salvá-las.</p>
"""),
("styles.html", "Guia Estilos", """
<p><img src="images/styles.png" alt="A guia Estilos" align="right">A guia Estilos é o catálogo de penteados. Os botões <b>s1</b> a <b>s5</b> e <b>sU</b> escolhem uma pasta (<i>Estilos1</i> a <i>Estilos5</i> e <i>Usuário</i>, onde ficam os seus próprios penteados; no disco, as pastas <i>Styles1</i> a <i>Styles5</i> e <i>User</i>); os sete botões de tipo escolhem <i>Curto e Claro</i>, <i>Curto e Escuro</i>, <i>Médio e Claro</i>, <i>Médio e Escuro</i>, <i>Longo e Claro</i>, <i>Longo e Escuro</i> ou <i>Masculino</i>. O título acima das imagens indica a pasta e o tipo mostrados.</p>
<p>Clique em um penteado para colocá-lo sobre a foto ativa; depois mova-o e estique-o com o mouse. <b>Maximizar</b> mostra mais penteados de uma vez. A pasta e o tipo iniciais são definidos nas Preferências.</p>
"""),
("colors.html", "Guia Cores", """
<p><img src="images/colors.png" alt="A guia Cores" align="right">A guia Cores muda a cor do penteado, ou da foto quando o penteado está oculto, ou apenas da seleção de laço quando houver uma.</p>
<ul>
<li><b>Vermelho, Verde, Azul, Contraste, Brilho, Saturação, Nitidez</b>: os controles trabalham juntos a partir da imagem como estava ao entrar na guia; voltar um controle ao ponto inicial remove o efeito dele.</li>
<li><b>Rotação</b> gira a foto até 10 graus para cada lado.</li>
<li><b>Desfazer</b> traz de volta a imagem como estava antes do trabalho de cor; <b>Ocultar Seleção</b> esconde o contorno de uma seleção.</li>
<li><b>Paleta</b>: clique em uma das 42 cores para misturá-la ao penteado; o controle <b>Porcentagem da Mistura de Cores</b> diz com que força. A caixa de degradê dá qualquer outra cor.</li>
<li><b>Travar mudanças de cor</b> mantém a cor alcançada enquanto você experimenta outras coisas.</li>
<li><b>Atualizar Cor</b> guarda a nova cor do penteado, para que o desfazer e as cores virtuais partam dela.</li>
<li>O controle de maquiagem define a intensidade da ferramenta Maquiagem.</li>
</ul>
<p>Veja também o <a href="virtualcolor.html">menu Cor Virtual</a>.</p>
"""),
("gallery.html", "Guia Galeria", """
<p><img src="images/gallery.png" alt="A guia Galeria" align="right">A galeria guarda as suas composições: <i>Adicionar à Galeria</i> na barra de ferramentas guarda a foto ativa com o penteado, exatamente como você a vê, como a próxima imagem JPEG numerada (1.jpg, 2.jpg...) da pasta <i>Gallery</i>.</p>
<ul>
<li><b>Excluir Galeria</b> move as imagens selecionadas para a lixeira, depois de perguntar. Selecione várias com Ctrl ou Shift.</li>
<li><b>Ver 21 Fotos da Galeria</b> mostra a galeria com 21 imagens por página, para compará-las e imprimi-las.</li>
<li><b>Maximizar</b> alarga a lista.</li>
</ul>
"""),
]
CONTENTS_TITLE = "Ajuda do Velmora"
CONTENTS_INTRO = "O Velmora permite experimentar penteados em uma foto, mudar a cor deles, retocar a foto e guardar, comparar e imprimir os resultados. Escolha um tópico:"
GROUPS = [("Primeiros passos", ["start.html"]),
          ("Menus", ["file.html", "edit.html", "image.html", "tools.html", "retouch.html", "virtualcolor.html", "helpmenu.html", "toolbar.html"]),
          ("Guias do painel lateral", ["photos.html", "styles.html", "colors.html", "gallery.html"])]
FOOTER = "Ajuda do Velmora 9.0"
CONTENTS_LINK = "Conteúdo"
