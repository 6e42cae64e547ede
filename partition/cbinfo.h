// The record in which an FDISK command tells the partition iterators and
// their callbacks what to do.  One record serves every command, so several
// fields carry a different meaning per command; the comments name them.
// The command prepares it as all zero with disknr 0xFFFF (all disks), so
// every field defaults to "nothing special".  Callbacks may change it, and
// later calls of the same iteration see the change (Confirmed, count).
#pragma once

#include <cstring>

#include "lib/ovtypes.h"

struct QRNPARTINFO;

struct QRNCBINFO
{
  USHORT       disknr;         // 0xFFFF all, 0 the current store, else one disk
  USHORT       entry;          // table entry of the partition concerned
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
  ULN64        nr;             // its size in sectors, 64 bits for GPT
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
  // The partition-table editors and the pte command that loops over them:
  BYTE         dlgFlag;        // smart CHS/LBA updates on, kept between tables
  ULN64        dlgValue;       // sector of the next table or for the hex editor
  USHORT       dlgFocus;       // window id the next dialog opens with the focus on
};

// All zero, every disk: the state every command starts from.
inline void qrnPrepareCbInfo(QRNCBINFO *cbi)
{
  memset(cbi, 0, sizeof(*cbi));
  cbi->disknr = 0xFFFF;
}
