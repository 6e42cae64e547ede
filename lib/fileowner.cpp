#include "lib/fileowner.h"

BOOL OvWritableByOthers(int, const struct stat *st)
{
  return ((st->st_mode & (S_IWGRP | S_IWOTH)) != 0) ? TRUE : FALSE;
}
