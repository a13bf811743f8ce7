#pragma once

class QSettings;

namespace tarvo {

class TForm1;

// Puts the window back as the user left it: its size and position, the listing pane's
// width, the open dialog's folder, the find options, "show only matches" and the view
// options. Without
// stored settings (the first run) the window keeps its designed size and the system places it, and
// the find its default options.
void restoreWindowSettings(TForm1& form, QSettings& settings);

// Stores what restoreWindowSettings puts back.
void saveWindowSettings(const TForm1& form, QSettings& settings);

}  // namespace tarvo
