// FDISK mode's row of what the layers below call in it.
#include "fdisk/fdisk.h"

#include "fdisk/fdskedit.h"
#include "partition/fdskcalls.h"

void qrnFdskRegisterCalls()
{
  qrnFdskCalls.singleAutoShow = qrnFdskSingleAutoShow;
  qrnFdskCalls.setType        = qrnFdskSetType;
}
