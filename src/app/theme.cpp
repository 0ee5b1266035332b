/*
 * Produces the window's style sheet from one template filled from the palette: %1 is the window
 * background, %2 the UI font family and %3 the primary colour. It styles the tabs, captioned group
 * boxes and the white pages and labels that carry the matching dynamic properties.
 */
#include "app/theme.h"

#include "app/main_window.h"

namespace theme {

QString style_sheet(const KarvelV7_5& w) {
    // The selected tab drops its 4 px top margin and gains 2 px of top padding, so it stands
    // taller than the others. The pane's top of -1px makes it overlap the tab border.
    return QStringLiteral(R"(
KarvelV7_5 { background-color: %1; }
QTabWidget#notebook { background-color: %1; }
QTabWidget#notebook::pane { background-color: white; border: 1px solid #9EA5AD; top: -1px; }
QTabWidget#notebook > QTabBar { background-color: %1; }
QTabWidget#notebook > QTabBar::tab {
    background-color: #E9ECEF; color: #495057;
    font-family: "%2"; font-size: 10pt; font-weight: bold;
    padding: 6px 15px; margin-top: 4px;
    border: 1px solid #9EA5AD; border-bottom: none;
}
QTabWidget#notebook > QTabBar::tab:selected { background-color: %3; color: white; margin-top: 0px; padding-top: 8px; }
QWidget#tab_main, QWidget#tab_master { background-color: white; }
QGroupBox {
    background-color: white; border: 1px solid #CED4DA;
    font-family: "%2"; font-size: 10pt; font-weight: bold;
    margin-top: 10px;
}
QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0px 0px;
    background-color: white; color: %3;
}
QFrame[frame="true"], QWidget[frame="true"] { background-color: white; }
QLabel[themed="true"] { background-color: white; }
)")
        .arg(w.COLOR_BG, w.FONT_FAMILY, w.COLOR_PRIMARY);
}

}  // namespace theme
