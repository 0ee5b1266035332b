#pragma once
#include <QString>

class KarvelV7_5;

namespace theme {
// The window's style sheet, built from the palette: tabs, captioned sections, white frames
// and labels, and the window background.
QString style_sheet(const KarvelV7_5& window);
}  // namespace theme
