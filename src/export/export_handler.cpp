#include "app/main_window.h"

void KarvelV7_5::export_to_excel() {}
