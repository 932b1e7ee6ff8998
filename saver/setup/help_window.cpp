/*
 * Shows one fixed HTML page, built into the program, in a window of its own. ShowHelpWindow builds
 * the window when there is none and remembers it in a pointer that turns null once the window is
 * deleted. While the window exists, another call only brings it to the front. Closing deletes it,
 * so a later call builds a new one. HelpPage just returns the text and can be used without any
 * window.
 */
#include "help_window.h"

#include <app/center_window.h>
#include <app/product.h>

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace saver::setup {

// The page is a single raw string: quotes and line breaks stand as they are, but a closing
// parenthesis directly followed by a double quote would end it early, so that pair must not appear
// in the text. Signs outside ASCII are written as HTML entities. Nothing ties the text to the
// controls it describes; shortcuts and numbers, such as digit key 5 giving 5 x 3 = 15 seconds of
// delay, have to be changed here by hand when the controls change.
QString HelpPage() {
  return QStringLiteral(R"(<html><body>
<h1>Lumivane Pro</h1>
<p>Lumivane Pro plays a slide show as your screen saver: pictures brought in with transition
effects, a line of flying text over each picture, a sound per slide and background music. This
window is where you make and change the show. Every control explains itself on the help line at
the bottom of the window when the pointer is over it or it has the focus.</p>

<h2>The playlist</h2>
<p>Each row is one slide, shown in the order of the list. The six columns are:</p>
<ul>
<li><b>Image File</b> &ndash; the picture. Double click (or press Enter) to choose pictures; right click
(or press the menu key or Space) for <i>View</i> (Thumbnail, Preview), <i>Edit</i> (open the picture in
your image editor, or choose that editor), <i>Change</i>, <i>Move</i> (drag the name onto another row),
<i>Copy</i>, <i>Paste</i> and <i>Clear</i>. Ctrl+T shows the thumbnail, Ctrl+P a full-screen preview.</li>
<li><b>Sound</b> &ndash; the wave file played with the slide. Double click to choose one; right click
for <i>Listen</i> and the same entries as for pictures. Grey while "Play Wave Files" is off.</li>
<li><b>Transition Fx</b> &ndash; how the picture comes onto the screen. Double click for the transition
dialog; right click to pick an effect from the menu. Grey while "Use Transition Effects" is off.</li>
<li><b>Flying Text</b> &ndash; the message that flies over the picture. Double click for the flying text
dialog; right click to type the message in place (Enter keeps it, Escape drops it). Grey while
"Use Flying Text Overlay" is off.</li>
<li><b>Time</b> &ndash; roughly when the slide appears, counted from the delay between slides, the
offsets, and the load, effect and text times measured in a preview. Double click for the time
summary of the slide; right click to type an extra offset in seconds (not for the first slide).</li>
<li><b>Pos</b> &ndash; where the picture sits on the screen: centre, a corner, tiled, stretched or fitted.
Double click steps to the next placement; right click for the list and <i>Dupe to End</i>, which gives
every later slide the same placement.</li>
</ul>
<p>The buttons under the list: <b>Add</b> (Ctrl+A) puts an empty slide below the selected one;
<b>Copy</b> (Ctrl+C) remembers the selected slide; <b>Paste</b> (Ctrl+V) puts the remembered slide over
the selected one; <b>Remove</b> (Ctrl+X) takes the selected slide out and remembers it, so that Paste
can put it back; <b>Clear</b> empties the whole playlist. Each asks before it changes anything.</p>

<h2>The whole show</h2>
<ul>
<li><b>Use Transition Effects</b>, <b>Use Flying Text Overlay</b>, <b>Play Wave Files</b> and
<b>Play Midi File</b> switch those features on and off for the whole show. <b>File</b> chooses the music.
The sound switches are unavailable when the computer has no sound device.</li>
<li><b>Clear DeskTop</b> starts the show on a black screen instead of over the desktop.</li>
<li><b>Password Protect</b> asks for a password before the screen saver ends; <b>Set</b> sets it.</li>
<li><b>Delay Time</b> is the time between slides. With the bar focused, + and &minus; change it by half a
second and a digit key n sets n &times; 3 seconds.</li>
<li>The two <b>Vol</b> sliders set the wave and music volume of the screen saver; the system volume
comes back when the screen saver ends. Click or drag, or use +, &minus; and the digit keys.</li>
<li><b>Description</b> is a note about the show, saved with it.</li>
</ul>

<h2>Files and buttons</h2>
<p>The tool buttons at the top open another show, save this one (under its name or a new one; a
name without an extension gets ".lvd") and open this help. Opening another show first offers to
save changes to this one. <b>Preview</b> plays the show now; move the mouse or press a key to come
back. <b>About</b> tells which program this is. <b>OK</b> keeps the settings and saves the show;
<b>Cancel</b> leaves without saving anything and puts the volumes back. Closing the window asks
about unsaved changes first.</p>
</body></html>)");
}

// The parent counts only in the call that builds the window. It owns the window, which is
// therefore deleted with it; a later call with another parent still gets the existing window.
void ShowHelpWindow(QWidget* parent) {
  // The window deletes itself when closed, so a plain static pointer would be left dangling;
  // QPointer becomes null and the next call builds again.
  static QPointer<QWidget> window;
  if (!window) {
    // Qt::Window makes it a separate window; with a parent and no such flag it would be drawn
    // inside the parent.
    window = new QWidget(parent, Qt::Window);
    // Without this attribute closing would only hide the window, and the old one would be kept
    // until its parent goes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString(kProductTitle) + " Help");
    window->setAccessibleName(QString(kProductTitle) + " Help");
    auto* layout = new QVBoxLayout(window);
    auto* page = new QTextBrowser(window);
    page->setAccessibleName("Help page");
    page->setHtml(HelpPage());
    layout->addWidget(page);
    // A plain QWidget does not close on Escape as a QDialog does. The shortcut works for the whole
    // window, so also while the text page has the focus.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    const QFontMetrics metrics = window->fontMetrics();
    // The size follows the font, about 80 characters by 36 lines: with 7 pixels per character and
    // 16 per line that is 560 by 576. It is set before centring, because the centred position
    // depends on it.
    window->resize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 36);
    CenterWindow(*window);
  }
  window->show();
  // show() does nothing to a window that is already visible, so an open help window behind others
  // needs these two calls to come forward and take the keyboard.
  window->raise();
  window->activateWindow();
}

}  // namespace saver::setup
