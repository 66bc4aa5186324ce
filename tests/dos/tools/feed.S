// FEED.COM: types a script of keys into the BIOS keyboard buffer, as if
// someone typed them, for the key tests under DOSBox.
//
//   FEED file
//
// The file is a list of 16-bit little-endian words, one per entry:
//   any other word  a BIOS key word (scan code high, character low), stored
//                   with INT 16h AH=05h, in order, as the buffer has room;
//   FFFF            wait until a program waits for a key: it has taken
//                   every key stored so far and asked the BIOS for the next
//                   (INT 16h AH=00h or 10h) with the buffer empty;
//   FFFE            Ctrl-Break, as the BIOS keyboard interrupt does it:
//                   empty the buffer, set the break flag at 0040:0071, store
//                   the word 0000 and call INT 1Bh.
//
// The first run stays resident on INT 1Ch (the timer tick, chained to the
// old handler first), where it feeds on every tick, and on INT 16h, where
// it only notes a wait for a key while it lasts. A later run finds the
// resident copy through the signature in front of its tick handler, loads
// the new script into it, replacing what was left of the old one, and
// exits. Either way the first keys are stored at once, before FEED ends, so
// they wait in the buffer when the next program starts; and loading a
// script empties the keyboard buffer first, so no key is left over from an
// earlier script.
//
// The tick handler calls only the BIOS (INT 16h AH=05h and INT 1Bh): DOS may
// be busy when the timer interrupts it. DOS calls (open, read, close, get
// and set vector, stay resident, exit) are made only while FEED runs.
// Exit status: 0 when the script is loaded, 1 when it is not.

        .set kScriptBytes, 4096
        .set kWaitReader, 0xffff
        .set kBreak, 0xfffe
        .set kBiosData, 0x40
        .set kBufferHead, 0x1a
        .set kBufferTail, 0x1c
        .set kBufferStart, 0x80
        .set kBreakFlag, 0x71

// Sets ZF when the BIOS keyboard buffer holds no key; changes AX.
        .macro BufferEmpty
        push %ds
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferHead, %ax
        cmpw kBufferTail, %ax
        pop %ds
        .endm

        .code16
        .text
        .globl _start
_start:
        jmp install

        .balign 2
old_tick: .long 0
old_keys: .long 0
position: .word 0           // next entry
count:  .word 0             // entries in the script
busy:   .byte 0             // set while feeding: a tick inside one returns
reader: .byte 0             // set while a program waits for a key
signature: .ascii "KeyFeed1"

// INT 1Ch. Signature must stay right in front of it.
tick:
        pushf
        lcall *%cs:old_tick
        call feed
        iret

// INT 16h. A read that finds the buffer empty waits inside the BIOS until
// a key comes; reader is set for that time. Every call goes on to the BIOS
// as it came, and a read returns the BIOS's registers.
keys:
        cmpb $0x00, %ah
        je key_read
        cmpb $0x10, %ah
        je key_read
        ljmp *%cs:old_keys
key_read:
        push %ax
        BufferEmpty
        pop %ax
        je key_wait
        ljmp *%cs:old_keys
key_wait:
        movb $1, %cs:reader
        pushf
        lcall *%cs:old_keys
        movb $0, %cs:reader
        iret

// Stores keys until the buffer is full, the script ends, or an entry waits.
// Runs with interrupts off; keeps every register.
feed:
        push %ax
        push %bx
        push %cx
        push %ds
        push %cs
        pop %ds
        cmpb $0, busy
        jne feed_out
        incb busy
next_entry:
        movw position, %bx
        cmpw count, %bx
        jae feed_done
        shlw $1, %bx
        movw script(%bx), %ax
        cmpw $kWaitReader, %ax
        je wait_reader
        cmpw $kBreak, %ax
        je ctrl_break
        movw %ax, %cx
        movb $0x05, %ah
        int $0x16
        testb %al, %al
        jnz feed_done       // buffer full: this key again on the next tick
        incw position
        jmp next_entry
wait_reader:
        cmpb $0, reader
        je feed_done
        BufferEmpty
        jne feed_done
        incw position
        jmp next_entry
ctrl_break:
        incw position
        push %ds
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferStart, %ax
        movw %ax, kBufferHead
        movw %ax, kBufferTail
        orb $0x80, kBreakFlag
        pop %ds
        xorw %cx, %cx
        movb $0x05, %ah
        int $0x16
        int $0x1b
feed_done:
        decb busy
feed_out:
        pop %ds
        pop %cx
        pop %bx
        pop %ax
        ret

// Run once per FEED. The resident copy keeps it (a few hundred bytes) only
// because the script buffer lies behind it.
install:
        cld
        movw $0x81, %si
skip_blanks:
        lodsb
        cmpb $' ', %al
        je skip_blanks
        cmpb $'\t', %al
        je skip_blanks
        cmpb $'\r', %al
        je usage
        leaw -1(%si), %dx
find_end:
        lodsb
        cmpb $' ', %al
        ja find_end
        movb $0, -1(%si)

        // ES := the resident copy's segment if there is one, else ours.
        movw $0x351c, %ax
        int $0x21
        leaw -8(%bx), %di
        movw $signature, %si
        movw $4, %cx
        repe cmpsw
        je have_target
        movw %bx, old_tick
        movw %es, old_tick+2
        push %cs
        pop %es
have_target:
        cli
        movw $0, %es:count  // the old script stops before it is overwritten
        movb $0, %es:reader // and no program is inside a read while FEED runs
        push %ds            // and a new one starts with an empty buffer
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferStart, %ax
        movw %ax, kBufferHead
        movw %ax, kBufferTail
        pop %ds
        sti

        movw $0x3d00, %ax   // open the script for reading
        int $0x21
        jc cannot_read
        movw %ax, %bx
        push %ds
        push %es
        pop %ds
        movw $script, %dx
        movw $kScriptBytes + 2, %cx
        movb $0x3f, %ah
        int $0x21
        pop %ds
        jc cannot_read
        cmpw $kScriptBytes, %ax
        ja too_long
        shrw $1, %ax
        push %ax
        movb $0x3e, %ah
        int $0x21
        pop %ax

        cli
        movw $0, %es:position
        movw %ax, %es:count
        sti

        movw %es, %ax
        movw %cs, %bx
        cmpw %ax, %bx
        jne feed_now        // resident already: only the script is new

        movw $0x3516, %ax
        int $0x21
        movw %bx, old_keys
        movw %es, old_keys+2
        movw $0x2516, %ax   // DS:DX = keys
        movw $keys, %dx
        int $0x21
        movw $0x251c, %ax   // DS:DX = tick
        movw $tick, %dx
        int $0x21
        movw %cs:0x2c, %es  // the environment is not needed resident
        movb $0x49, %ah
        int $0x21
        movw $script_end + 15, %dx
        shrw $4, %dx
        push %dx
        int $0x1c
        pop %dx
        movw $0x3100, %ax
        int $0x21

feed_now:
        int $0x1c
        movw $0x4c00, %ax
        int $0x21

usage:
        movw $usage_text, %dx
        jmp fail
cannot_read:
        movw $read_text, %dx
        jmp fail
too_long:
        movw $long_text, %dx
fail:
        movb $0x09, %ah
        int $0x21
        movw $0x4c01, %ax
        int $0x21

usage_text: .ascii "usage: FEED file\r\n$"
read_text: .ascii "FEED: cannot read the script\r\n$"
long_text: .ascii "FEED: script longer than 2048 entries\r\n$"

        .bss
        .balign 2
script: .space kScriptBytes + 2
script_end:
