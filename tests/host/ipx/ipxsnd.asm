; IPXSND.COM: sends ARENA.MAP of 588 bytes as another Mapper does: the name
; packet once a second until something answers it, then the data packets
; (512 and 76 bytes) and the end packet, each waiting for its answer. Every
; byte of the packets is written out here by hand, as the worked example of
; the transfer gives them. When all were answered it leaves ANSWERED.TXT
; (DOSBox's start-up batch cannot test an exit code) and exits with 0.

        cpu 8086
        org 100h
        jmp start

%include "ipx_common.inc"

start:
        mov [fragseg_name_packet], cs
        mov [fragseg_answer], cs
        call open_socket
        mov word [tries], 30

send_name:
        mov word [send_ecb + 36], name_packet
        IPX 3, send_ecb
        mov si, send_ecb
        mov cx, TICKS_PER_SEC
        call wait_ecb
        IPX 4, listen_ecb
        mov si, listen_ecb
        mov cx, TICKS_PER_SEC
        call wait_ecb
        jnc answered
        IPX 6, listen_ecb
        dec word [tries]
        jnz send_name
        jmp failed

answered:
        ; From now on, to the node that answered.
        mov si, answer + HDR_SRC_NODE
        mov di, send_ecb + ECB_IMMEDIATE
        call copy_node
        mov bx, packets
.each:
        mov ax, [bx]
        or ax, ax
        jz done
        push bx
        mov [send_ecb + 36], ax
        mov si, answer + HDR_SRC_NODE
        mov di, ax
        add di, HDR_DEST_NODE
        call copy_node
        IPX 3, send_ecb
        mov si, send_ecb
        mov cx, TICKS_PER_SEC
        call wait_ecb
        IPX 4, listen_ecb
        mov si, listen_ecb
        mov cx, 5 * TICKS_PER_SEC
        call wait_ecb
        pop bx
        jc failed
        add bx, 2
        jmp .each

done:
        mov dx, done_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc failed
        mov bx, ax
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
failed:
        mov ax, 4C01h
        int 21h

; The IPX header as the Mapper's channel sets it: checksum, length and
; transport control are the driver's, then packet type 4, this network,
; all nodes, socket 5555h; the source fields are the driver's.
%macro HEADER 0
        db 0FFh, 0FFh, 02h, 40h, 00h
        db 04h
        db 00h, 00h, 00h, 00h
        db 0FFh, 0FFh, 0FFh, 0FFh, 0FFh, 0FFh
        db 55h, 55h
        times 12 db 00h
%endmacro

; The map's bytes: byte k is (7k + 3) mod 256.
%assign k 0
%macro MAP_BYTES 1
%rep %1
        db (k * 7 + 3) & 0FFh
%assign k k + 1
%endrep
%endmacro

done_name       db 'ANSWERED.TXT', 0
packets         dw data_packet_1, data_packet_2, end_packet, 0
tries           dw 0
send_ecb:       ECB name_packet
listen_ecb:     ECB answer

name_packet:    HEADER
        db 00h                          ; kind 0: name
        db 09h                          ; its length
        db 'A', 'R', 'E', 'N', 'A', '.', 'M', 'A', 'P', 00h, 00h, 00h
        times PACKET_SIZE - ($ - name_packet) db 00h

data_packet_1:  HEADER
        db 02h                          ; kind 2: data
        db 02h, 00h                     ; 512, high byte first
        MAP_BYTES 512
        times PACKET_SIZE - ($ - data_packet_1) db 00h

data_packet_2:  HEADER
        db 02h
        db 00h, 4Ch                     ; 76
        MAP_BYTES 76
        times PACKET_SIZE - ($ - data_packet_2) db 00h

end_packet:     HEADER
        db 01h                          ; kind 1: end
        times PACKET_SIZE - ($ - end_packet) db 00h

answer          times PACKET_SIZE db 0
