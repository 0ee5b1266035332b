#include "app/main_window.h"

void KarvelV7_5::create_top_utility_bar() {}
void KarvelV7_5::increase_font_size() {}
void KarvelV7_5::decrease_font_size() {}
void KarvelV7_5::apply_font_size() {}
