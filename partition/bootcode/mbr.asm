; Generic MBR boot code of the program's new-MBR command.
;
; The BIOS loads this sector at 0:7C00.  The code moves itself to 0:0600,
; finds the one active entry of the partition table, loads that
; partition's first sector to 0:7C00 (through the INT 13h extensions when
; the BIOS offers them, by the entry's CHS address otherwise) and jumps to
; it with DL = boot drive and DS:SI pointing at the active entry.
;
; Layout rules the disk reader relies on: the first byte is CLI (never a
; jump, or an MBR with an empty table would read as a boot sector), the
; text I13X lies in the code area, and 440..443 hold the template's disk
; signature.  Assemble with: nasm -f bin -o mbr.bin mbr.asm

        bits    16
        org     0x0600

RELOC   equ     0x0600
LOADAT  equ     0x7C00
TABLE   equ     RELOC + 446
TRIES   equ     4

start:
        cli
        xor     ax, ax
        mov     ss, ax
        mov     sp, LOADAT
        mov     ds, ax
        mov     es, ax
        sti
        cld
        mov     si, LOADAT
        mov     di, RELOC
        mov     cx, 256
        rep     movsw
        push    ax                      ; far return to the moved copy
        push    word moved
        retf

moved:
        mov     [drive], dl
        mov     si, TABLE
        mov     cx, 4
        xor     bp, bp                  ; active entry found
.scan:
        mov     al, [si]
        cmp     al, 0x80
        jne     .notActive
        test    bp, bp
        jnz     badTable                ; more than one active entry
        mov     bp, si
        jmp     .next
.notActive:
        test    al, al
        jnz     badTable                ; flag neither 0 nor 0x80
.next:
        add     si, 16
        loop    .scan
        test    bp, bp
        jz      noActive
        mov     si, bp

        ; Are the INT 13h extensions there for this drive?
        mov     ah, 0x41
        mov     bx, 0x55AA
        mov     dl, [drive]
        int     0x13
        jc      viaChs
        cmp     bx, 0xAA55
        jne     viaChs
        test    cl, 1
        jz      viaChs

viaLba:
        mov     eax, [si + 8]
        mov     [dap.lba], eax
        mov     di, TRIES
.retry:
        mov     si, dap
        mov     ah, 0x42
        mov     dl, [drive]
        int     0x13
        jnc     loaded
        call    resetDisk
        dec     di
        jnz     .retry
        jmp     readError

viaChs:
        mov     di, TRIES
.retry:
        mov     dh, [bp + 1]            ; head
        mov     cx, [bp + 2]            ; sector and cylinder bits
        mov     bx, LOADAT
        mov     ax, 0x0201
        mov     dl, [drive]
        int     0x13
        jnc     loaded
        call    resetDisk
        dec     di
        jnz     .retry
        jmp     readError

loaded:
        cmp     word [LOADAT + 510], 0xAA55
        jne     noSystem
        mov     si, bp
        mov     dl, [drive]
        jmp     0x0000:LOADAT

resetDisk:
        xor     ah, ah
        mov     dl, [drive]
        int     0x13
        ret

badTable:
        mov     si, msgTable
        jmp     fail
noActive:
        mov     si, msgActive
        jmp     fail
readError:
        mov     si, msgRead
        jmp     fail
noSystem:
        mov     si, msgSystem

; Prints the zero-terminated text at SI, then waits for ever.
fail:
        lodsb
        test    al, al
        jz      .halt
        mov     ah, 0x0E
        mov     bx, 0x0007
        int     0x10
        jmp     fail
.halt:
        hlt
        jmp     .halt

drive   db      0x80

dap:                                    ; INT 13h extended read request
        db      16, 0
        dw      1                       ; one sector
        dw      LOADAT, 0               ; to 0:7C00
.lba    dd      0, 0

msgTable   db   "Invalid partition table", 13, 10, 0
msgActive  db   "No active partition", 13, 10, 0
msgRead    db   "Error loading boot sector", 13, 10, 0
msgSystem  db   "Missing operating system", 13, 10, 0
capable    db   "I13X"

        times   440 - ($ - $$) db 0
        dd      0xC0DE0154              ; disk signature of the template
        dw      0
        times   64 db 0                 ; empty partition table
        dw      0xAA55
