#include "app/main_window.h"

void KarvelV7_5::create_template_section(QVBoxLayout*) {}
void KarvelV7_5::refresh_templates() {}
void KarvelV7_5::clear_search() {}
void KarvelV7_5::insert_template() {}
void KarvelV7_5::add_template() {}
void KarvelV7_5::open_web_templates() {}
void KarvelV7_5::open_reference_folder() {}
