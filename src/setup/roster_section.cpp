#include "app/main_window.h"

void KarvelV7_5::create_roster_section(QVBoxLayout*) {}
void KarvelV7_5::add_class() {}
void KarvelV7_5::add_student() {}
