# English help pages: (file, title, body html)
PAGES = [
("start.html", "Getting started", """
<p>Velmora lets you try hairstyles on a portrait photo. A typical session:</p>
<ol>
<li><b>Open a photo</b>: <i>File &gt; Open Photo</i> (Ctrl+O), a click on a picture of the <a href="photos.html">Photos</a> tab, <i>Edit &gt; Paste</i> (Ctrl+V) or <i>Image &gt; Twain Acquire</i> (Ctrl+T). Each photo opens in a window of its own.</li>
<li><b>Choose a hairstyle</b> on the <a href="styles.html">Styles</a> tab: pick a folder and a type, then click a picture. The hairstyle is laid over the photo at its top-left corner.</li>
<li><b>Fit it to the head</b>: in the <i>Move, Resize Hairstyle</i> mode (the four arrows on the tool bar) drag the hairstyle into place and pull its handles to stretch it. The arrow keys move it one pixel at a time; Ctrl+Page Up and Ctrl+Page Down turn it by one degree (five with Shift), and the angle shows at its corner.</li>
<li><b>Colour it</b> on the <a href="colors.html">Colors</a> tab or with the <a href="virtualcolor.html">Virtual Color</a> menu, and touch up the photo with the <a href="retouch.html">Retouch</a> tools.</li>
<li><b>Keep the result</b>: <i>File &gt; Save As</i> (Ctrl+S), the tool button <i>Add to Gallery</i> (see the <a href="gallery.html">Gallery</a> tab) or <i>File &gt; Print</i> (Ctrl+P).</li>
</ol>
<p><img src="images/window.png" width="560" alt="The main window with a photo and the Styles tab"></p>
<p>The main window has the <a href="file.html">menus</a>, the <a href="toolbar.html">tool bar</a> and, on the right, the side panel with four tabs. <i>Hide/Show Tabs</i> on the tool bar hides the side panel to give the photos more room.</p>
"""),
("file.html", "File menu", """
<table>
<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>
<tr><td>Open Photo</td><td>Ctrl+O</td><td>Opens a photo from the <i>Photos</i> folder (or any other) in a new window. JPEG, PNG, BMP, GIF and TIFF pictures can be opened.</td></tr>
<tr><td>Close</td><td>Ctrl+F4</td><td>Closes the active photo. If it has changes that were neither saved nor added to the gallery, Velmora asks first.</td></tr>
<tr><td>Close All</td><td>Shift+F4</td><td>Closes every photo, one after the other.</td></tr>
<tr><td>Save As...</td><td>Ctrl+S</td><td>Saves the photo with its hairstyle, exactly as you see it, as a new picture. For JPEG you can choose the quality.</td></tr>
<tr><td>Print Setup</td><td>Ctrl+I</td><td>Chooses the printer and the paper.</td></tr>
<tr><td>Print</td><td>Ctrl+P</td><td>Prints the photo with its hairstyle.</td></tr>
<tr><td>Print Preview</td><td>Ctrl+W</td><td>Shows the open photos side by side on a sheet, as they would be printed.</td></tr>
<tr><td>Exit</td><td>Ctrl+X or Ctrl+Q</td><td>Closes every photo and then the program.</td></tr>
</table>
<p>See also: <a href="edit.html">Edit menu</a>, <a href="gallery.html">Gallery tab</a>.</p>
"""),
("edit.html", "Edit menu", """
<table>
<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>
<tr><td>Undo</td><td>Ctrl+Z</td><td>Takes back the last change to the photo or to the hairstyle. There is one level of undo: pressing it again gives the same picture.</td></tr>
<tr><td>Copy</td><td>Ctrl+C</td><td>Copies the photo with its hairstyle, as you see it, to the clipboard.</td></tr>
<tr><td>Paste</td><td>Ctrl+V</td><td>Opens the picture on the clipboard as a new photo. If the clipboard holds no picture, Velmora says so.</td></tr>
<tr><td>Show Hairstyle</td><td>Ins</td><td>Shows the hairstyle over the photo again.</td></tr>
<tr><td>Hide Hairstyle</td><td>Del</td><td>Hides the hairstyle so that you see the photo alone; its place and size are kept.</td></tr>
</table>
"""),
("image.html", "Image menu", """
<table>
<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>
<tr><td>Next Hairstyle</td><td>Ctrl+R</td><td>Opens the same photo in a new window with the following hairstyle of the same folder and type, at the same place and scale. A quick way to compare hairstyles.</td></tr>
<tr><td>Normal Size</td><td>F10</td><td>Brings the photo back to the size it had when it was opened.</td></tr>
<tr><td>Original Photo Size</td><td>F11</td><td>Shows the photo at its real size, one picture pixel per screen pixel.</td></tr>
<tr><td>Flip</td><td>Ctrl+F</td><td>Mirrors the photo from left to right.</td></tr>
<tr><td>Equalize Photo</td><td>Ctrl+E</td><td>Spreads the photo's tones over the whole range: a dull or dark photo becomes clearer.</td></tr>
<tr><td>Select Twain Source</td><td>Ctrl+Alt+T</td><td>Chooses the scanner or camera to acquire from.</td></tr>
<tr><td>Twain Acquire</td><td>Ctrl+T</td><td>Scans a photo and opens it in a new window.</td></tr>
<tr><td>Zoom Out / Zoom In</td><td>F8 / F9</td><td>Shows the photo smaller or larger.</td></tr>
</table>
<p>Selections: the tool buttons <i>Lasso Select</i> and <i>Rectangle Select</i> mark a part of the photo; <i>Crop Selection</i> keeps only the rectangle. With a lasso selection the <a href="colors.html">Colors</a> tab recolours only what is inside it.</p>
"""),
("tools.html", "Tools menu", """
<table>
<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>
<tr><td>See 21 Hairstyles</td><td>F12</td><td>Shows the photo with 21 hairstyles of the current folder and type at once, page by page, to compare and print them.</td></tr>
<tr><td>See 8 Hairstyles</td><td>Shift+F8</td><td>The same with 8 larger pictures per page.</td></tr>
<tr><td>Styles Creator Wizard</td><td>F2</td><td>Guides you through making a hairstyle of your own from a model photo; it is saved in the <i>User</i> folder of the <a href="styles.html">Styles</a> tab.</td></tr>
<tr><td>Web Update</td><td>Ctrl+U</td><td>Checks whether a newer version of Velmora has been published and offers its download page. The address it asks is set in Preferences.</td></tr>
<tr><td>Preferences</td><td>F3</td><td>The size of the thumbnails, the colour-mix percentage, the make-up intensity, the hairstyle folder and type to start with, the 42 colours of the palette and the update address.</td></tr>
<tr><td>English</td><td>Ctrl+Alt+E</td><td>Shows Velmora, and this help, in English.</td></tr>
<tr><td>Português</td><td>Ctrl+Alt+P</td><td>Shows Velmora, and this help, in Portuguese.</td></tr>
</table>
"""),
("retouch.html", "Retouch menu", """
<p>The retouch tools paint straight into the photo or into the hairstyle, wherever you press the mouse button. Choose a tool, then drag over the picture. The <i>Line Width</i> box on the tool bar sets the width of the Pencil and of Make-Up. Press the four arrows (<i>Move, Resize Hairstyle</i>) to stop painting.</p>
<table>
<tr><th>Tool</th><th>What it does</th></tr>
<tr><td>Pencil</td><td>Draws in the colour chosen on the <a href="colors.html">Colors</a> tab.</td></tr>
<tr><td>Eyedropper</td><td>Takes the colour under the pointer as the drawing colour.</td></tr>
<tr><td>Paint Bucket</td><td>Fills an area of similar colour with the drawing colour.</td></tr>
<tr><td>Blur</td><td>Softens the picture under the pointer, for example a hard edge of the hairstyle.</td></tr>
<tr><td>Smudge</td><td>Pushes the colours along in one direction, like a finger on wet paint.</td></tr>
<tr><td>Duplicate</td><td>Copies one part of the picture over another: click with the right button where to copy from, then paint with the left button.</td></tr>
<tr><td>Make-Up</td><td>Sprays a soft colour (lips, cheeks, eyes) on the photo. The hairstyle is hidden meanwhile. The intensity is the make-up slider of the Colors tab.</td></tr>
</table>
"""),
("virtualcolor.html", "Virtual Color menu", """
<p>The virtual colours recolour the hairstyle in one step, always from the hairstyle as it was last kept, so that they never pile up.</p>
<table>
<tr><th>Command</th><th>Keys</th><th>Colour</th></tr>
<tr><td>Yellow</td><td>F4</td><td>golden blond</td></tr>
<tr><td>Brown</td><td>F5</td><td>brown</td></tr>
<tr><td>Red</td><td>F6</td><td>red</td></tr>
<tr><td>Black</td><td>F7</td><td>black</td></tr>
<tr><td>Back to Normal</td><td>Ctrl+N</td><td>the hairstyle's own colours again</td></tr>
</table>
<p>For any other colour use the palette and the colour mix on the <a href="colors.html">Colors</a> tab. <i>Update Color</i> keeps the look you have reached.</p>
"""),
("helpmenu.html", "Help menu", """
<table>
<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>
<tr><td>Velmora Help</td><td>F1</td><td>Opens this help in the language Velmora is shown in. The help works without an Internet connection.</td></tr>
<tr><td>About</td><td></td><td>Shows the product name, the installed version and how to reach us. <i>OK</i> or Escape closes it.</td></tr>
</table>
<p>In the help window, the list on the left leads to every topic; <i>Contents</i>, <i>Back</i> and <i>Forward</i> move between pages and Escape closes the window. Links to web sites open in your browser.</p>
"""),
("toolbar.html", "Tool bar", """
<p>The buttons of the tool bar, from left to right. Resting the pointer on a button shows its name.</p>
<table>
<tr><th>Button</th><th>Same as</th></tr>
<tr><td>Open Photo, Save As, Print, Print Preview</td><td>the <a href="file.html">File menu</a></td></tr>
<tr><td>Next Hairstyle, Normal Size, Original Photo Size, Twain Acquire</td><td>the <a href="image.html">Image menu</a></td></tr>
<tr><td>Move, Resize Hairstyle (the four arrows)</td><td>the normal mode: drag the hairstyle and its handles</td></tr>
<tr><td>Pencil, Make-Up, Line Width</td><td>the <a href="retouch.html">Retouch menu</a></td></tr>
<tr><td>Lasso Select, Rectangle Select, Crop Selection</td><td>selections, see the <a href="image.html">Image menu</a></td></tr>
<tr><td>Photos, Hairstyles, Color Panel</td><td>the <a href="photos.html">Photos</a>, <a href="styles.html">Styles</a> and <a href="colors.html">Colors</a> tabs</td></tr>
<tr><td>Add to Gallery</td><td>keeps the photo with its hairstyle in the <a href="gallery.html">Gallery</a></td></tr>
<tr><td>Hide/Show Tabs</td><td>hides or shows the side panel</td></tr>
<tr><td>See 21 Hairstyles, Styles Creator Wizard, Web Update</td><td>the <a href="tools.html">Tools menu</a></td></tr>
<tr><td>Exit</td><td>File &gt; Exit</td></tr>
</table>
"""),
("photos.html", "Photos tab", """
<p><img src="images/photos.png" alt="The Photos tab" align="right">The Photos tab shows the pictures of the <i>Photos</i> folder beside the program. Click a picture to open it in a new window.</p>
<ul>
<li><b>Delete Photo(s)</b> moves the selected photos to the trash, after asking. Select several with Ctrl or Shift.</li>
<li><b>Maximize</b> widens the list and shows larger thumbnails; press it again to go back. The thumbnail size is set in Preferences.</li>
</ul>
<p>Photos you scan or paste are kept in the <i>Temp</i> folder until you save them.</p>
"""),
("styles.html", "Styles tab", """
<p><img src="images/styles.png" alt="The Styles tab" align="right">The Styles tab is the hairstyle catalogue. The buttons <b>s1</b> to <b>s5</b> and <b>sU</b> choose a folder (<i>Styles1</i> to <i>Styles5</i> and <i>User</i>, where your own hairstyles go); the seven type buttons choose <i>Short and Light</i>, <i>Short and Dark</i>, <i>Medium and Light</i>, <i>Medium and Dark</i>, <i>Long and Light</i>, <i>Long and Dark</i> or <i>For Men</i>. The title above the pictures names the folder and type shown.</p>
<p>Click a hairstyle to lay it over the active photo; then move and stretch it with the mouse. <b>Maximize</b> shows more hairstyles at once. The folder and type to start with are set in Preferences.</p>
"""),
("colors.html", "Colors tab", """
<p><img src="images/colors.png" alt="The Colors tab" align="right">The Colors tab recolours the hairstyle, or the photo when the hairstyle is hidden, or only the lasso selection when there is one.</p>
<ul>
<li><b>Red, Green, Blue, Contrast, Brightness, Saturation, Sharpness</b>: the sliders work together from the picture as it was when you came to the tab, so moving a slider back removes its effect.</li>
<li><b>Rotation</b> turns the photo by up to 10 degrees either way.</li>
<li><b>Undo</b> brings back the picture as it was before the colour work; <b>Hide Selection</b> hides the outline of a selection.</li>
<li><b>Palette</b>: click one of the 42 colours to mix it into the hairstyle; the <b>Color Mix Percentage</b> slider says how strongly. The gradient box gives any other colour.</li>
<li><b>Lock color changes</b> keeps the colour you reached while you try other things.</li>
<li><b>Update Color</b> keeps the new colour of the hairstyle, so that undo and the virtual colours start from it.</li>
<li>The make-up slider sets the intensity of the Make-Up tool.</li>
</ul>
<p>See also the <a href="virtualcolor.html">Virtual Color menu</a>.</p>
"""),
("gallery.html", "Gallery tab", """
<p><img src="images/gallery.png" alt="The Gallery tab" align="right">The gallery keeps your compositions: <i>Add to Gallery</i> on the tool bar stores the active photo with its hairstyle, exactly as you see it, as the next numbered JPEG picture (1.jpg, 2.jpg...) of the <i>Gallery</i> folder.</p>
<ul>
<li><b>Delete Gallery</b> moves the selected pictures to the trash, after asking. Select several with Ctrl or Shift.</li>
<li><b>See 21 Gallery Photos</b> shows the gallery 21 pictures to a page, to compare and print them.</li>
<li><b>Maximize</b> widens the list.</li>
</ul>
"""),
]
CONTENTS_TITLE = "Velmora Help"
CONTENTS_INTRO = "Velmora lets you try hairstyles on a photo, recolour them, retouch the photo and keep, compare and print the results. Choose a topic:"
GROUPS = [("First steps", ["start.html"]),
          ("Menus", ["file.html", "edit.html", "image.html", "tools.html", "retouch.html", "virtualcolor.html", "helpmenu.html", "toolbar.html"]),
          ("Side panel tabs", ["photos.html", "styles.html", "colors.html", "gallery.html"])]
FOOTER = "Velmora 9.0 help"
CONTENTS_LINK = "Contents"
