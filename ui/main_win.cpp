// The program entry of QRNWIN.  The runtime's arguments are in the ANSI
// code page, which holds few of the characters a name may have, so they
// are taken from the system's UTF-16 command line and given on as UTF-8,
// the program's text.
#include "command/command.h"
#include "ui/uiinit.h"

#include "lib/winapi.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "lib/widename.h"

int main(int argc, char **argv)
{
  qrnUiInit();

  int       count = 0;
  wchar_t **wide  = CommandLineToArgvW(GetCommandLineW(), &count);

  if ((wide == nullptr) || (count != argc))
  {
    if (wide != nullptr)
    {
      LocalFree(wide);
    }
    return qrnMain(argc, argv);            // no other reading to trust than the runtime's
  }
  std::vector<std::string> texts((size_t)count);
  std::vector<char *>      args((size_t)count + 1, nullptr);

  for (int i = 0; i < count; i++)
  {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);

    texts[(size_t)i].resize((n > 0) ? (size_t)n : 1);
    if ((n <= 0) || (WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, texts[(size_t)i].data(), n, nullptr, nullptr) <= 0))
    {
      texts[(size_t)i].assign(argv[i]);
      texts[(size_t)i].push_back(0);
    }
    args[(size_t)i] = texts[(size_t)i].data();
  }
  LocalFree(wide);
  return qrnMain(count, args.data());
}
