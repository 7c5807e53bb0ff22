; IPXSND.COM NAME...: sends the files named on its command line as a DOS
; Mapper does with ALT-A: one control block and one buffer for every send
; and listen, the header built once (packet type 4, this network, all
; nodes, socket 5555h) and never touched again, so each packet goes out with
; whatever header the last answer left. Per file the name packet once a
; second until something answers it, then the data packets of up to 512
; bytes read from the file, each waiting for its answer; after the last
; file the end packet. When all were answered it leaves ANSWERED.TXT
; (DOSBox's start-up batch cannot test an exit code) and exits with 0.

        cpu 8086
        org 100h
        jmp start

%include "ipx_common.inc"

TAIL_LENGTH     equ 80h
TAIL            equ 81h
MAX_NAME        equ 12

start:
        mov [fragseg_buffer], cs
        call open_socket
        ; The header of the channel; the payload follows it.
        mov byte [buffer + 5], 4
        mov di, buffer + HDR_DEST_NODE
        mov al, 0FFh
        mov cx, 6
        push ds
        pop es
        cld
        rep stosb
        mov word [buffer + 16], 5555h
        ; The command tail, ended by a zero.
        mov bl, [TAIL_LENGTH]
        xor bh, bh
        mov byte [TAIL + bx], 0
        mov word [cursor], TAIL

next_file:
        mov si, [cursor]
.blanks:
        lodsb
        cmp al, ' '
        je .blanks
        or al, al
        jz end_of_stream
        dec si
        mov [name_start], si
.name:
        lodsb
        cmp al, ' '
        je .cut
        or al, al
        jnz .name
        dec si                  ; the tail ends here: stand on its zero
        jmp .named
.cut:
        mov byte [si - 1], 0
.named:
        mov [cursor], si
        mov dx, [name_start]
        mov ax, 3D00h
        int 21h
        jc failed
        mov [handle], ax
        call send_name
        jc failed

.data:
        mov bx, [handle]
        mov dx, buffer + PAYLOAD + 3
        mov cx, 512
        mov ah, 3Fh
        int 21h
        jc failed
        or ax, ax
        jz .closed
        mov byte [buffer + PAYLOAD], 2
        mov [buffer + PAYLOAD + 1], ah  ; the count, high byte first
        mov [buffer + PAYLOAD + 2], al
        mov cx, 5 * TICKS_PER_SEC
        call exchange
        jc failed
        jmp .data
.closed:
        mov bx, [handle]
        mov ah, 3Eh
        int 21h
        jmp next_file

end_of_stream:
        mov byte [buffer + PAYLOAD], 1
        mov cx, 5 * TICKS_PER_SEC
        call exchange
        jc failed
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

; The name packet of the file at [name_start], once a second until an
; answer comes (30 tries). CF set when none came.
send_name:
        mov word [tries], 30
.again:
        mov byte [buffer + PAYLOAD], 0
        mov si, [name_start]
        mov di, buffer + PAYLOAD + 2
        xor cx, cx
        push ds
        pop es
        cld
.copy:
        lodsb
        or al, al
        jz .copied
        stosb
        inc cx
        cmp cx, MAX_NAME
        jb .copy
.copied:
        mov [buffer + PAYLOAD + 1], cl
        mov cx, TICKS_PER_SEC
        call exchange
        jnc .done
        dec word [tries]
        jnz .again
        stc
.done:
        ret

; Sends the buffer and listens for the answer in it, CX ticks at most; a
; listen that got nothing is cancelled. CF set on timeout.
exchange:
        push cx
        IPX 3, ecb
        mov si, ecb
        mov cx, TICKS_PER_SEC
        call wait_ecb
        IPX 4, ecb
        pop cx
        mov si, ecb
        call wait_ecb
        jnc .answered
        IPX 6, ecb
        stc
.answered:
        ret

done_name       db 'ANSWERED.TXT', 0
cursor          dw 0
name_start      dw 0
handle          dw 0
tries           dw 0
ecb:            ECB buffer
buffer          times PACKET_SIZE db 0
