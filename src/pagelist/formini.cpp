#include "pagelist/formini.h"
// Placeholder until the list editor lands.
void ShowFormIni() {}
