; IPXLSN.COM: listens on socket 5555h, appends every packet it gets (all 576
; bytes of the buffer) to PACKETS.BIN and answers it as a DOS Mapper does:
; the buffer sent back unchanged, its destination node untouched. It ends
; at an end packet (kind 1), after 4096 packets or 20 seconds without one.

        cpu 8086
        org 100h
        jmp start

%include "ipx_common.inc"

start:
        mov [fragseg_buffer], cs
        call open_socket
        mov dx, out_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc quit
        mov [handle], ax
        mov word [left], 4096

next:
        IPX 4, ecb
        mov si, ecb
        mov cx, 20 * TICKS_PER_SEC
        call wait_ecb
        jc close

        mov bx, [handle]
        mov dx, buffer
        mov cx, PACKET_SIZE
        mov ah, 40h
        int 21h

        IPX 3, ecb
        mov si, ecb
        mov cx, 5 * TICKS_PER_SEC
        call wait_ecb

        cmp byte [buffer + PAYLOAD], 1
        je close
        dec word [left]
        jnz next

close:
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
quit:
        mov ax, 4C00h
        int 21h

out_name        db 'PACKETS.BIN', 0
handle          dw 0
left            dw 0
ecb:            ECB buffer
buffer          times PACKET_SIZE db 0
