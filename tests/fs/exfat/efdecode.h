// The tests' own reading of an exFAT image, independent of the module: the
// boot sector's layout, the FAT, the bitmap, and every entry set of the
// tree with its location, cluster, flags and name.
#pragma once

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace efdec
{
// One entry set of a directory, or one of the two system entries. Deleted sets are kept as well,
// so a user must look at the flag before trusting the clusters.
struct Item
{
  std::string path;          // relative to the root, '/' between names
  uint64_t    lsn = 0;       // sector of the file entry (or the system entry)
  uint32_t    index = 0;     // its index in that sector
  uint32_t    cluster = 0;
  // Set when the clusters simply follow one another and the FAT holds no chain for them.
  bool        contiguous = false;
  uint64_t    length = 0;
  bool        dir = false;
  bool        deleted = false;
  bool        system = false;
  uint16_t    modDate = 0;
  uint16_t    modTime = 0;
};

// The constructor reads the boot sector and walks the whole tree into items, each directory
// followed directly by its contents. The descriptor stays open because fat(), bit() and chain()
// read the image again later. If the open or the first read fails, items stays empty.
class Volume
{
public:
  explicit Volume(const std::string &path)
  {
    fd_ = ::open(path.c_str(), O_RDONLY);
    uint8_t b[512] = {};
    if ((fd_ < 0) || (::pread(fd_, b, 512, 0) != 512))
    {
      return;
    }
    // Both sizes are stored as powers of two: 9 gives 512 bytes and 12 gives 4,096; a 3 in the
    // next byte gives 8 sectors per cluster.
    bps        = 1U << b[108];
    spc        = 1U << b[109];
    fatOffset  = le32(b + 80);
    fatLength  = le32(b + 84);
    heap       = le32(b + 88);
    clusters   = le32(b + 92);
    rootCl     = le32(b + 96);
    sectors    = le64(b + 72);
    std::set<uint32_t> seen;
    // The boot sector names only the root's first cluster and no length, so the root is followed
    // through the FAT.
    walk(chain(rootCl, 0, false), "", seen, 0);
  }
  ~Volume()
  {
    if (fd_ >= 0)
    {
      ::close(fd_);
    }
  }
  // A copy would share the descriptor, and both destructors would close it.
  Volume(const Volume &) = delete;
  Volume &operator=(const Volume &) = delete;

  // Clusters count from 2, which is the first of the heap. With heap 2048 and 8 sectors per
  // cluster, cluster 5 starts at 2048 + 3 * 8 = 2072. A number below 2 would wrap around.
  uint64_t clusterLsn(uint32_t c) const { return heap + (uint64_t)(c - 2) * spc; }

  uint32_t fat(uint32_t c) const
  {
    // Zeroed so that a failed read gives 0, which ends a chain.
    uint8_t v[4] = {};
    (void)::pread(fd_, v, 4, (off_t)(fatOffset * (uint64_t)bps + 4ULL * c));
    return le32(v);
  }

  // The bitmap bit of a cluster, from the bitmap file's first cluster on.
  bool bit(uint32_t c) const
  {
    const Item *bm = find("", true);
    uint64_t    r  = c - 2;
    uint8_t     v  = 0;
    // The bitmap may be scattered like other chains, so its sectors are looked up in order.
    // Cluster 21 has r = 19, which is bit 3 of byte 2.
    std::vector<uint64_t> lsns = chain(bm->cluster, bm->length, false);
    uint64_t    byte = r / 8;
    uint64_t    s    = byte / bps;

    // A bit past the end of the bitmap's chain is reported as in use.
    if (s >= lsns.size())
    {
      return true;
    }
    (void)::pread(fd_, &v, 1, (off_t)(lsns[s] * bps + byte % bps));
    return (v >> (r % 8)) & 1;
  }

  // Returns the first match in walk order, which may be a deleted entry, or nullptr. The pointer
  // leads into items and holds as long as that vector is unchanged.
  const Item *find(const std::string &path, bool bitmap = false) const
  {
    for (const Item &i : items)
    {
      if (bitmap ? (i.system && (i.path == "EFAT_alloc-bitmap.bin")) : (i.path == path))
      {
        return &i;
      }
    }
    return nullptr;
  }

  // The sectors of a run or chain, in order.
  std::vector<uint64_t> chain(uint32_t first, uint64_t length, bool contiguous) const
  {
    std::vector<uint64_t> out;
    // Rounded up: 5,000 bytes in clusters of 4,096 make 2. The length plays no part for a FAT
    // chain.
    uint64_t              n = contiguous ? (length + (uint64_t)bps * spc - 1) / ((uint64_t)bps * spc) : 0;

    // End marks, free entries and bad numbers fall outside the range and end the loop. The bound
    // on k stops a chain that runs in a circle.
    for (uint32_t c = first, k = 0; (c >= 2) && (c < clusters + 2) && (k < clusters); k++)
    {
      for (uint32_t s = 0; s < spc; s++)
      {
        out.push_back(clusterLsn(c) + s);
      }
      if (contiguous)
      {
        // Tested after the push, so a contiguous run of length 0 with a valid first cluster still
        // yields that one cluster.
        if (k + 1 >= n)
        {
          break;
        }
        c++;
      }
      else
      {
        c = fat(c);
      }
    }
    return out;
  }

  uint32_t bps = 512, spc = 1, fatOffset = 0, fatLength = 0, heap = 0, clusters = 0, rootCl = 0;
  uint64_t sectors = 0;
  std::vector<Item> items;

private:
  // The top byte is widened before the shift, as shifting it as a signed int would run into the
  // sign bit.
  static uint32_t le32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
  static uint64_t le64(const uint8_t *p) { return le32(p) | ((uint64_t)le32(p + 4) << 32); }

  static void utf8(uint16_t c, std::string *out)
  {
    if (c < 0x80)
    {
      *out += (char)c;
    }
    else if (c < 0x800)
    {
      *out += (char)(0xC0 | (c >> 6));
      *out += (char)(0x80 | (c & 0x3F));
    }
    else
    {
      *out += (char)(0xE0 | (c >> 12));
      *out += (char)(0x80 | ((c >> 6) & 0x3F));
      *out += (char)(0x80 | (c & 0x3F));
    }
  }

  void walk(const std::vector<uint64_t> &lsns, const std::string &prefix, std::set<uint32_t> &seen, int depth)
  {
    // The whole directory is read into one buffer, so an entry set that crosses a sector or
    // cluster border can be read straight on.
    std::vector<uint8_t> d(lsns.size() * bps);

    for (size_t i = 0; i < lsns.size(); i++)
    {
      (void)::pread(fd_, d.data() + i * bps, bps, (off_t)(lsns[i] * bps));
    }
    // Entries are 32 bytes, 16 to a sector of 512. Entry 35 is then index 3 in the directory's
    // third sector.
    size_t per = bps / 32;
    size_t n   = d.size() / 32;

    for (size_t k = 0; k < n; k++)
    {
      const uint8_t *e    = d.data() + k * 32;
      uint8_t        type = e[0];

      // Type 0 marks the end of the directory; nothing behind it is in use.
      if (type == 0)
      {
        break;
      }
      if ((type == 0x81) || (type == 0x82))
      {
        Item it;
        it.path    = (type == 0x81) ? "EFAT_alloc-bitmap.bin" : "EFAT_upcase-table.bin";
        it.lsn     = lsns[k / per];
        it.index   = (uint32_t)(k % per);
        it.cluster = le32(e + 20);
        it.length  = le64(e + 24);
        it.system  = true;
        items.push_back(it);
        continue;
      }
      // Masking off the in-use bit lets 0x85 and the deleted 0x05 both through. A file entry needs
      // its stream entry right behind it; otherwise only this entry is skipped and the scan goes
      // on.
      if (((type & 0x7F) != 5) || (k + 1 >= n) || ((d[(k + 1) * 32] & 0x7F) != 0x40))
      {
        continue;
      }
      const uint8_t *s = e + 32;
      Item           it;
      uint32_t       left = s[3];
      std::string    name;

      // A name entry holds up to 15 characters and the stream entry gives the total, so 20
      // characters take 15 from the first and 5 from the second.
      for (size_t j = k + 2; (j < n) && (left != 0) && ((d[j * 32] & 0x7F) == 0x41); j++)
      {
        for (uint32_t c = 0; (c < 15) && (left != 0); c++, left--)
        {
          utf8((uint16_t)(d[j * 32 + 2 + 2 * c] | (d[j * 32 + 3 + 2 * c] << 8)), &name);
        }
      }
      it.path       = prefix + name;
      it.lsn        = lsns[k / per];
      it.index      = (uint32_t)(k % per);
      it.dir        = (e[4] & 0x10) != 0;
      it.deleted    = (type & 0x80) == 0;
      it.cluster    = le32(s + 20);
      it.contiguous = (s[1] & 2) != 0;
      it.length     = le64(s + 24);
      it.modTime    = (uint16_t)(e[12] | (e[13] << 8));
      it.modDate    = (uint16_t)(e[14] | (e[15] << 8));
      items.push_back(it);
      // Deleted directories are listed but not entered, as their clusters may hold other data by
      // now. The set of first cluster numbers and the depth limit stop a damaged tree that points
      // back to itself.
      if (it.dir && !it.deleted && (depth < 64) && seen.insert(it.cluster).second)
      {
        walk(chain(it.cluster, it.length, it.contiguous), it.path + "/", seen, depth + 1);
      }
    }
  }

  int fd_ = -1;
};
}
