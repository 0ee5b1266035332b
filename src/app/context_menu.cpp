#include "app/main_window.h"

void KarvelV7_5::create_context_menu() {}
void KarvelV7_5::show_context_menu(QWidget*, const QPoint&) {}
void KarvelV7_5::menu_copy() {}
void KarvelV7_5::menu_paste() {}
void KarvelV7_5::menu_select_all() {}
