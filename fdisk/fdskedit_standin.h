// STAND-IN declarations of the FDISK dialogs of the windowed application
// that are built later: the help registrations of the partition-table
// editors (declared in fdisk/fdisk.h).  Until they land they register
// nothing.  Replace this header and fdskedit_standin.cpp by the real ones.
#pragma once

#include "fdisk/fdisk.h"
