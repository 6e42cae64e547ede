// STAND-IN declarations of the FDISK dialogs of the windowed application
// that are built later: the help registrations of the partition-table
// editors and the LVM dialog (declared in fdisk/fdisk.h and fdisk/fdsklvm.h).  Until they
// land the LVM dialog shows nothing and returns 0, as it does without a
// desktop, and the help registrations register nothing.  Replace this
// header and fdskedit_standin.cpp by the real ones.
#pragma once

#include "fdisk/fdisk.h"
#include "fdisk/fdsklvm.h"
