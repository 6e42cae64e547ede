; Boot code of the FAT boot records this program writes (FORMAT, FIXBOOT,
; FAT2OS).  It does not start an operating system: it says so and, after
; a key, hands the boot back to the BIOS (INT 19h tries the next device).
;
; The whole sector is assembled at 0:7C00 so that the jump bytes and the
; parameter block land where the boot-record builder expects them; the
; builder copies only the part from ENTRY - 2 (FAT12/16: offset 62, FAT32:
; offset 90) to the end of the sector.  Variants differ in their entry
; point and in the two bytes in front of the copied image:
;   FA33   entry 62: CLI, then XOR AX,AX whose second byte starts the image
;   XORAX  entry 62: XOR AX,AX
;   XORCX  entry 62: XOR CX,CX
;   JMP70  entry 70: two zero bytes at 62, six more in the image
;   LDR    entry 73: "OS" at 62 and "2LDR" at 64 spell the loader's name
;   F32    entry 90: CLI, XOR AX,AX after the FAT32 fields
; Assemble with: nasm -f bin -D VARIANT_<name> -o out.bin fatboot.asm

        bits    16
        org     0x7C00

; The XOR forms of the table (opcode 33), which nasm would encode as 31.
%define XOR_AX_AX db 0x33, 0xC0
%define XOR_CX_CX db 0x33, 0xC9

%ifdef VARIANT_F32
        times   90 db 0
%else
        times   62 db 0
%endif

%ifdef VARIANT_FA33
        cli
        XOR_AX_AX
%elifdef VARIANT_F32
        cli
        XOR_AX_AX
%elifdef VARIANT_XORAX
        XOR_AX_AX
%elifdef VARIANT_XORCX
        XOR_CX_CX
        XOR_AX_AX
%elifdef VARIANT_JMP70
        times   8 db 0
        XOR_AX_AX
%elifdef VARIANT_LDR
        db      "OS2LDR", 0, 0, 0, 0, 0
        XOR_AX_AX
%else
%error  no variant given
%endif
        mov     ss, ax
        mov     sp, 0x7C00
        mov     ds, ax
        sti
        cld
        mov     si, message
.print:
        lodsb
        test    al, al
        jz      .wait
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     .print
.wait:
        xor     ah, ah
        int     0x16
        int     0x19
.halt:
        hlt
        jmp     .halt

message db      13, 10, "This volume cannot be started by this boot code.", 13, 10
        db      "Press a key to try the next boot device ...", 13, 10, 0

        ; 486..508 stay free: the MS-DOS form puts its file names there.
%if ($ - $$) > 486
%error  boot code too long
%endif
        times   510 - ($ - $$) db 0
        dw      0xAA55
