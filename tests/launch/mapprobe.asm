; MAPPROBE.COM: stands in for GK.EXE in DOSBox. Writes PROBE.OUT in the
; current directory: the command tail as DOS gave it (the text, without its
; length byte and CR), a CR LF, then the size in decimal of the file whose
; path follows "-map " in the tail ("none" when it cannot be opened), so
; that a test sees that the path resolves inside DOS.

        cpu 8086
        org 100h

start:
        cld
        ; The map's path: the word after "-map ", ended by a blank or CR.
        mov si, 81h
        xor cx, cx
        mov cl, [80h]
find_option:
        cmp cx, 5
        jb no_map
        cmp word [si], '-m'
        jne next_byte
        cmp word [si + 2], 'ap'
        jne next_byte
        cmp byte [si + 4], ' '
        je found_option
next_byte:
        inc si
        dec cx
        jmp find_option
found_option:
        add si, 5
        mov di, map_path
copy_path:
        lodsb
        cmp al, ' '
        je path_done
        cmp al, 0Dh
        je path_done
        stosb
        jmp copy_path
path_done:
        mov byte [di], 0

        ; Its size: seek to the end.
        mov dx, map_path
        mov ax, 3D00h
        int 21h
        jc no_map
        mov bx, ax
        mov ax, 4202h
        xor cx, cx
        xor dx, dx
        int 21h
        push ax
        push dx
        mov ah, 3Eh
        int 21h
        pop dx
        pop ax
        call to_decimal
        jmp write_out
no_map:
        mov si, none_text
        mov di, size_text
        mov cx, 4
        rep movsb
        mov [size_length], cx
        add word [size_length], 4

write_out:
        mov dx, out_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc done
        mov bx, ax
        mov dx, 81h
        xor cx, cx
        mov cl, [80h]
        mov ah, 40h
        int 21h
        mov dx, line_end
        mov cx, 2
        mov ah, 40h
        int 21h
        mov dx, size_text
        mov cx, [size_length]
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
done:
        mov ax, 4C00h
        int 21h

; DX:AX in decimal into size_text, its length into size_length.
to_decimal:
        mov di, digits_end
        mov bx, 10
.next:
        ; DX:AX / 10, high word first.
        push ax
        mov ax, dx
        xor dx, dx
        div bx
        mov cx, ax
        pop ax
        div bx
        dec di
        add dl, '0'
        mov [di], dl
        mov dx, cx
        or cx, ax
        jnz .next
        mov si, di
        mov di, size_text
        mov cx, digits_end
        sub cx, si
        mov [size_length], cx
        rep movsb
        ret

out_name        db 'PROBE.OUT', 0
none_text       db 'none'
line_end        db 0Dh, 0Ah
size_length     dw 0
digits          times 12 db 0
digits_end:
size_text       times 12 db 0
map_path        times 130 db 0
