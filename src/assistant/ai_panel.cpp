#include "app/main_window.h"

void KarvelV7_5::create_ai_section(QVBoxLayout* into) { create_length_row(into); }
void KarvelV7_5::generate_ai_shoken() {}
void KarvelV7_5::insert_ai_output() {}
