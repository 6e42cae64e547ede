// The program entry of qrnlinx.
#include "command/command.h"

int main(int argc, char **argv)
{
  return qrnMain(argc, argv);
}
