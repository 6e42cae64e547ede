// Dialogs that pick one file and turn it, with a few options, into one
// command: run script, import and export of the sector list, log and
// trace, extra help, image open, partition-information save and restore.
#pragma once

#include "lib/ovtypes.h"

// The run fragment ("-v -s 'name' params") in buffer (QRN_CMD_SIZE bytes);
// left alone when the file dialog is cancelled, emptied when the parameter
// prompt is; always 0.
ULONG qrnRunScriptDialog(const char *start, char *buffer);
ULONG qrnImportDialog();
ULONG qrnExportDialog();
// help 3110 makes a log file, any other a trace file.
ULONG qrnLogDialog(const char *start, ULONG helpid, BOOL reopen, const char *line3);
ULONG qrnLoadHelpDialog();
// kind 'Z' compressed image, 'B' VDI image, else a plain image.
ULONG qrnImageSelectDialog(const char *start, char kind, const char *ext);
ULONG qrnPsaveDialog(ULONG disk);
// disk 0: "SAME", taken from the file name.
ULONG qrnPrestoreDialog(ULONG disk);
