; TAILECHO.COM: writes what it was started with to TAILECHO.OUT in the
; current directory: the command tail as DOS gave it (length byte, text),
; the handle DOS gave that file (one byte: the first free one), then the
; current drive and directory ("C:\DIR"), then exits with code 7.

        cpu 8086
        org 100h

start:
        mov dx, out_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc done
        mov [handle], ax

        mov bx, ax
        mov dx, 80h
        xor cx, cx
        mov cl, [80h]
        inc cx
        mov ah, 40h
        int 21h

        mov dx, handle
        mov cx, 1
        mov ah, 40h
        int 21h

        mov ah, 19h
        int 21h
        add al, 'A'
        mov [where], al
        mov si, where + 3
        xor dl, dl
        mov ah, 47h
        int 21h
        mov di, where
        mov cx, 70
        xor al, al
        repne scasb
        mov cx, di
        sub cx, where + 1
        mov bx, [handle]
        mov dx, where
        mov ah, 40h
        int 21h

        mov ah, 3Eh
        int 21h
done:
        mov ax, 4C07h
        int 21h

out_name        db 'TAILECHO.OUT', 0
handle          dw 0
where           db 'C:\'
                times 68 db 0
