#include "app/main_window.h"

void KarvelV7_5::create_length_row(QVBoxLayout*) {}
void KarvelV7_5::control_min_scale(int) {}
void KarvelV7_5::control_max_scale(int) {}
