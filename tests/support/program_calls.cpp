// Fills the tables through which the layers below reach the command
// interpreter and the windowed application, as the program does, before
// any case runs: linked into the test programs that drive the program in
// process.  The tables are constant-initialised, so filling them from a
// static initialiser is safe.
#include "command/command.h"
#include "command/modeselect.h"
#include "ui/uiinit.h"

// The interpreter's runner and the mode selection register themselves
// where they are defined; naming them here links them, as the program's
// start-up does, also in a test that never calls them directly.
static ULONG (*const qrnLinkedRunner)(char *, ULONG, BOOL, BOOL, BOOL) = qrnMultiCommand;
static ULONG (*const qrnLinkedModeSelect)() = qrnInitFileSystem;

static const bool qrnProgramCallsFilled = (qrnUiInit(), true);
