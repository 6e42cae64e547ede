// The opening of a forced reboot, alike on every platform.
#include "lib/reboot.h"

#include "lib/logfile.h"
#include "lib/print.h"

void ovRebootAnnounce()
{
  OvPrint("\nAutomatic reboot ");
  if (log_handle != NULL)
  {
    // Written straight into the log: the screen text above already went there.
    fputs("\nLogfile being closed automatically, just before forced reboot ...\n", log_handle);
    fclose(log_handle);
    log_handle = NULL;
  }
}
