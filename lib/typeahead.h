// Keys read off the input while a command runs, and the reader that gives
// the windows their input.  The library's abort poll and questions need
// both, but the queue and the reader belong to the window system, which
// fills this table when its message queue is linked in; until then every
// call finds nothing kept and no reader set.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

struct OVTYPEAHEADCALLS
{
  BOOL  (*readerSet)();                              // a reader other than the terminal's
  BOOL  (*waiting)();                                // that reader's waiting test
  ULONG (*readKey)();                                // and its read of one key
  BOOL  (*add)(ULONG key);                           // keep a key for after the command
  BOOL  (*front)(const ULONG *keys, size_t count);   // keys that come before those kept
  void  (*drop)();                                   // forget every key kept
};

extern OVTYPEAHEADCALLS ovTypeAhead;

BOOL  ovInputReaderSet();
BOOL  ovInputWaiting();
ULONG ovInputReadKey();
// FALSE when the key is not kept (a full queue, or no window system).
BOOL  ovTypedKeyAdd(ULONG key);
BOOL  ovTypedKeysFront(const ULONG *keys, size_t count);
void  ovTypedKeysDrop();
