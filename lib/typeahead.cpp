// The library's side of the type-ahead table: empty until the window
// system registers its queue and reader.
#include "lib/typeahead.h"

OV_STARTUP_DATA OVTYPEAHEADCALLS ovTypeAhead = {};

BOOL ovInputReaderSet()
{
  return (ovTypeAhead.readerSet != nullptr) ? ovTypeAhead.readerSet() : FALSE;
}

BOOL ovInputWaiting()
{
  return (ovTypeAhead.waiting != nullptr) ? ovTypeAhead.waiting() : FALSE;
}

ULONG ovInputReadKey()
{
  return (ovTypeAhead.readKey != nullptr) ? ovTypeAhead.readKey() : 0;
}

BOOL ovTypedKeyAdd(ULONG key)
{
  return (ovTypeAhead.add != nullptr) ? ovTypeAhead.add(key) : FALSE;
}

BOOL ovTypedKeysFront(const ULONG *keys, size_t count)
{
  return (ovTypeAhead.front != nullptr) ? ovTypeAhead.front(keys, count) : FALSE;
}

void ovTypedKeysDrop()
{
  if (ovTypeAhead.drop != nullptr)
  {
    ovTypeAhead.drop();
  }
}
