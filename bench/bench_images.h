// Image disks for the benchmarks: sparse files partitioned by sfdisk in a
// folder of their own, attached as disks 1 and up.
#pragma once

#include "lib/print.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qrnbench
{
// Makes count images of size (truncate's form) with the sfdisk table in
// dir and attaches them; an empty text, or what failed.
inline std::string attachImages(const std::string &dir, int count, const std::string &size, const std::string &table)
{
  OvScreenState(1);
  qrna->batch = 1;
  qrntInitStoreInfo();
  for (int n = 0; n < count; n++)
  {
    std::string img = dir + "/disk" + std::to_string(n) + ".img";
    std::string cmd = "truncate -s " + size + " '" + img + "' && printf '" + table + "' | sfdisk -q '" + img +
                      "' >/dev/null";
    if (system(cmd.c_str()) != 0)
    {
      return "could not make " + img;
    }
    if (qrnmCreateImageDisk(img.c_str()) != rc_ok)
    {
      return "attach failed at disk " + std::to_string(n);
    }
  }
  return "";
}

inline void removeImages(const std::string &dir)
{
  OvScreenState(0);
  std::string rm = "rm -rf '" + dir + "'";
  (void)system(rm.c_str());
}
}
