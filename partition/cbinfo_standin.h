// STAND-IN for the callback-information block of the partition iterators
// and the FDISK commands, until partition editing lands its own header.
// Contract: a plain record, zeroed per command, disknr 0xFFFF for all
// disks; the fields and their order are those of the final record.  The
// argument parsers read sn, nr and partInfo of a create or set-type
// operation.  Replace this header by the real one, keeping the names.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

struct QRNCBINFO
{
  USHORT       disknr;
  USHORT       entry;
  ULONG        mbrCode;
  ULN64        newEbr;
  ULN64        Related;
  ULN64        bootRec;
  ULN64        noWrite;
  ULN64        verbose;
  ULN64        Confirmed;
  ULN64        stopOnSkip;
  BYTE         typeSel;
  BYTE         ntype;
  ULN64        Option;
  ULN64        Flag;
  ULN64        allBbr;
  ULN64        thisSn;
  ULN64        sn;             // first sector of the new partition
  ULONG        nr;             // its size in sectors
  ULN64       *newSize;
  QRNPARTINFO *partInfo;       // the partition or freespace area concerned
  ULN64        clearFlag;
  char         string[512];
  ULN64        activate;
  ULN64        multi;
  ULN64        wipeBr;
  ULN64        anyType;
  ULONG        count;
  ULN64        prefEntry;
  char         attrib[64];
  char         name[32];
  char         pname[37];
  char         vname[22];
  BYTE         typeGuid[16];
  BYTE         partGuid[16];
};
