// Entries of the ansi table the sector tools colour their output with.
#pragma once

constexpr int QRN_TC_GREEN   = 10;
constexpr int QRN_TC_RED     = 12;
constexpr int QRN_TC_MAGENTA = 13;
constexpr int QRN_TC_YELLOW  = 14;
