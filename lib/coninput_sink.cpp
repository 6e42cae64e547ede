// No console input outside the Windows build: every read fails.
#include "lib/coninput.h"

static BOOL  ovNoInGetMode(ULONG *) { return FALSE; }
static BOOL  ovNoInSetMode(ULONG) { return FALSE; }
static BOOL  ovNoInRead(OVCONRECORD *) { return FALSE; }
static ULONG ovNoInWake() { return 6; }     // invalid handle

const OVCONINSINK ovConPlatformInSink = {ovNoInGetMode, ovNoInSetMode, ovNoInRead, ovNoInWake, nullptr};
