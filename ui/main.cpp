// The program entry of qrnlinx.  The windowed application registers what
// the layers below open of it before the command interpreter starts.
#include "command/command.h"
#include "ui/uiinit.h"

int main(int argc, char **argv)
{
  qrnUiInit();
  return qrnMain(argc, argv);
}
