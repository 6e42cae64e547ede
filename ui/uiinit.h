// What the windowed application registers with the layers below it when
// the program starts: its dialogs and windows (store/uicalls.h).
#pragma once

// Fills the table of the windowed application's dialogs; the program's
// entry calls it first, a test that opens them through a lower layer too.
void qrnUiInit();

// Registers the help texts of the dialogs (FDISK's editors, the file
// browser); the command interpreter asks for it when help is first used.
void qrnUiInitDialogHelp();
