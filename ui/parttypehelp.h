// The help text of the partition types a command accepts by name, and of
// every MBR type byte.
#pragma once

// NULL-terminated; built once, never freed.
const char **qrnPartTypeHelp();
