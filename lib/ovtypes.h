// Basic types and result codes shared by every layer of Quarn.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int           BOOL;
typedef uint8_t       BYTE;
typedef uint16_t      USHORT;
typedef uint32_t      ULONG;      // result codes, 32-bit counts and flags
typedef uint64_t      ULN64;      // sector numbers and sizes
typedef int64_t       LLONG;

#ifndef TRUE
#define TRUE  1
#define FALSE 0
#endif

// Marks a variable every run touches while starting.  The program is linked
// with its variables in order of alignment, the largest first, so that the
// variables marked so lie together on a few pages rather than each on its
// own page among buffers a short run never uses: each page is a fault.
#define OV_STARTUP_DATA alignas(64)

// The low 16 bits of a result are the code proper; this bit asks to quit and
// travels with any code.
constexpr ULONG RC_QUIT_BIT = 0x100000;
constexpr ULONG RC_CODE_MASK = 0xFFFF;

inline ULONG ovRcCode(ULONG rc) { return rc & RC_CODE_MASK; }

// Result codes by the names scripts know them by.  Their texts live in one
// table of the store layer, indexed by these values.
enum : ULONG
{
  rc_ok               = 0,
  rc_file_not_found   = 2,
  rc_path_not_found   = 3,
  rc_too_many_files   = 4,
  rc_access_denied    = 5,
  rc_invalid_handle   = 6,
  rc_no_more_files    = 18,
  rc_write_protect    = 19,
  rc_not_ready        = 21,
  rc_crc              = 23,
  rc_seek             = 25,
  rc_sector_not_found = 27,
  rc_write_fault      = 29,
  rc_read_fault       = 30,
  rc_gen_failure      = 31,
  rc_file_sharing     = 32,
  rc_lock_violation   = 33,
  rc_wrong_disk       = 34,
  rc_error            = 200,
  rc_invalid_file     = 202,
  rc_invalid_path     = 203,
  rc_invalid_data     = 207,
  rc_alloc_error      = 208,
  rc_syntax_error     = 210,
  rc_invalid_drive    = 215,
  rc_pending          = 217,
  rc_failed           = 218,
  rc_no_compress      = 223,
  rc_no_initialize    = 224,
  rc_aborted          = 225,
  rc_bad_option_char  = 226,
  rc_too_many_args    = 227,
  rc_display_change   = 228,
  rc_app_quit         = 229,
  rc_value_error      = 231,
  rc_not_found        = 232,
  rc_list_empty       = 233,
  rc_no_script        = 234,
  rc_no_device        = 244,
  rc_psn_limit        = 245,
  rc_st_mismatch      = 246,
  rc_reboot_req       = 248,
  rc_user_abort       = 249,
  rc_no_change        = 250,
  rc_cmd_failed       = 252,
  rc_cmd_warning      = 254,
  rc_not_a_cmd        = 1041,
};

// Codes without a script constant, named for the code that returns them.
enum : ULONG
{
  RC_BAD_DIR_COMPONENT = 15,     // path has incorrect directory components
  RC_CMD_EMPTY         = 201,    // library command ignored, empty
  RC_LIB_ACCESS_DENIED = 205,
  RC_BAD_FILENAME      = 206,    // invalid filename, probably on FAT
  RC_READ_ONLY_OBJECT  = 219,    // object is read-only, or can not be locked
  RC_CMD_UNKNOWN       = 222,    // handler does not know the command word
  RC_DISK_LOCKED       = 0x2001, // physical disk not accessible
  RC_SYSTEM_ERROR      = 0xFFFF, // the system's own error text for errno
};
constexpr ULONG rc_cmd_unknown = RC_CMD_UNKNOWN;
