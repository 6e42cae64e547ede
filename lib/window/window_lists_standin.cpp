// Nothing is left to stand in for here: the file dialogs' volume list
// lives with the file dialogs (see window_lists_standin.h).
#include "lib/window/window_lists_standin.h"
