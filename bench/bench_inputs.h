// Inputs of the bulk-I/O benchmarks, made from what this machine has:
//   - the mixed disk: 256 MiB of files from /usr/lib and /usr/bin, 128 MiB
//     of text from /usr/share, 128 MiB of zeros (a hole, so the file takes
//     384 MiB of real disk);
//   - a text image: the /usr/share text repeated to the given size;
//   - a file tree: folders of small and middle-sized files, half text and
//     half binaries, for an ext4 volume made by mke2fs -d.
// Each recipe writes into the folder given; the caller removes it.  The
// sources are listed in a fixed order, so two runs on one machine read the
// same bytes.
#pragma once

#include "bench_util.h"

#include <string>
#include <sys/resource.h>

namespace qrnbench
{
// No file written by a benchmark or its peers grows past limit bytes: a
// run that would is cut off and fails, instead of filling the disk.
inline void limitFileSize(rlim_t limit)
{
  struct rlimit r;

  if ((getrlimit(RLIMIT_FSIZE, &r) == 0) && ((r.rlim_cur == RLIM_INFINITY) || (r.rlim_cur > limit)))
  {
    r.rlim_cur = limit;
    (void)setrlimit(RLIMIT_FSIZE, &r);
  }
}

// The shell words that print the /usr/share text files, one after another.
inline std::string shareText()
{
  return "find /usr/share -type f \\( -name '*.txt' -o -name '*.html' -o -name '*.py' -o -name '*.pm' -o -name "
         "'*.pl' -o -name '*.xml' -o -name '*.h' -o -name '*.js' -o -name '*.css' -o -name '*.md' -o -name '*.rst' "
         "-o -name '*.tex' -o -name '*.el' \\) -print0 2>/dev/null | sort -z | xargs -0 cat 2>/dev/null";
}

inline std::string binaries()
{
  return "find /usr/bin /usr/lib -type f -size +0 -print0 2>/dev/null | sort -z | xargs -0 cat 2>/dev/null";
}

inline unsigned long long fileSize(const std::string &path)
{
  struct stat st;

  return (stat(path.c_str(), &st) == 0) ? (unsigned long long)st.st_size : 0;
}

// dir/name: the mixed disk of 512 MiB.  The sources are repeated when they
// are short, so the parts always have their sizes.
inline bool makeMixedDisk(const std::string &dir, const std::string &name)
{
  std::string cmd = "{ for i in 1 2 3 4; do " + binaries() + "; done; } | head -c 256M > " + name +
                    " && { for i in 1 2 3 4; do " + shareText() + "; done; } | head -c 128M >> " + name +
                    " && truncate -s 512M " + name;

  return run(cmd, false, dir).ok && (fileSize(dir + "/" + name) == (512ULL << 20));
}

// dir/name: size bytes (head -c's form, e.g. 1G) of /usr/share text.
inline bool makeTextImage(const std::string &dir, const std::string &name, const std::string &size, unsigned long long bytes)
{
  std::string cmd = "{ while :; do " + shareText() + " || exit 1; done; } | head -c " + size + " > " +
                    name;

  return run(cmd, false, dir).ok && (fileSize(dir + "/" + name) == bytes);
}

// dir/folder: folders folders of files files each, sizes from 1 KiB to
// 256 KiB, cut from the mixed disk's sources.
inline bool makeFileTree(const std::string &dir, const std::string &folder, int folders, int files)
{
  std::string cmd = "" + binaries() + " | head -c 96M > " + folder + ".bin && " + shareText() +
                    " | head -c 96M > " + folder + ".txt && n=0; for d in $(seq 1 " + std::to_string(folders) +
                    "); do mkdir -p " + folder + "/d$d; for f in $(seq 1 " + std::to_string(files) +
                    "); do n=$((n + 1)); s=$(( 1024 << (n % 9) )); "
                    "if [ $((n % 2)) = 0 ]; then src=" + folder + ".bin; else src=" + folder + ".txt; fi; "
                    "tail -c +$(( (n * 40961) % 90000000 + 1 )) $src | head -c $s > " + folder + "/d$d/f$f; "
                    "done; done; rm -f " + folder + ".bin " + folder + ".txt";

  return run(cmd, false, dir).ok;
}
}  // namespace qrnbench
