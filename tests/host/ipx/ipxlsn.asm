; IPXLSN.COM: listens on socket 5555h, appends every packet it gets (all 576
; bytes of the buffer) to PACKETS.BIN and answers it to its sender, until an
; end packet (kind 1), 64 packets or 20 seconds without one.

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
        mov word [left], 64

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

        ; The answer goes back to the node it came from.
        mov si, buffer + HDR_SRC_NODE
        mov di, buffer + HDR_DEST_NODE
        call copy_node
        mov si, buffer + HDR_SRC_NODE
        mov di, ecb + ECB_IMMEDIATE
        call copy_node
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
