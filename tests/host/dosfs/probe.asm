; A DOS probe for the namespace tests. Its command tail is one request:
;   F mm pattern   find first / find next with attribute mask mm (hex):
;                  one line "NAME aa" per entry, then "END ee"
;   A path         get attributes: "OK aa"
;   O path         open for reading and close: "OK"
; A failing call prints "ERR ee" with the DOS error number (hex).
; Everything goes to standard output, so DOSBox can redirect it.
        org 100h
start:  mov si, 81h
        call skipbl
        lodsb
        mov [command], al
        call skipbl
        cmp byte [command], 'F'
        jne .path
        call hexin
        mov [mask], al
        call skipbl
.path:  mov di, si
.scan:  mov al, [di]
        cmp al, 0Dh
        je .term
        cmp al, ' '
        je .term
        inc di
        jmp .scan
.term:  mov byte [di], 0
        mov [path], si
        mov dx, dta
        mov ah, 1Ah
        int 21h
        cmp byte [command], 'A'
        je getattr
        cmp byte [command], 'O'
        je openfile

        mov dx, [path]
        xor ch, ch
        mov cl, [mask]
        mov ah, 4Eh
        int 21h
        jc failed
.entry: mov si, dta + 1Eh
        call puts
        mov al, ' '
        call putc
        mov al, [dta + 15h]
        call hexout
        call crlf
        mov ah, 4Fh
        int 21h
        jnc .entry
        mov si, endtext
        jmp report

getattr:
        mov dx, [path]
        mov ax, 4300h
        int 21h
        jc failed
        mov si, oktext
        call puts
        mov al, cl
        call hexout
        call crlf
        jmp quit

openfile:
        mov dx, [path]
        mov ax, 3D00h
        int 21h
        jc failed
        mov bx, ax
        mov ah, 3Eh
        int 21h
        mov si, oktext
        call puts
        call crlf
        jmp quit

failed: mov si, errtext
report: push ax
        call puts
        pop ax
        call hexout
        call crlf
quit:   mov ax, 4C00h
        int 21h

skipbl: cmp byte [si], ' '
        jne .done
        inc si
        jmp skipbl
.done:  ret

; Two hex digits (0-9, A-F) at SI into AL.
hexin:  call .digit
        shl al, 4
        mov ah, al
        call .digit
        or al, ah
        ret
.digit: lodsb
        cmp al, 'A'
        jb .low
        sub al, 7
.low:   sub al, '0'
        ret

; AL as two hex digits.
hexout: push ax
        shr al, 4
        call .digit
        pop ax
        and al, 0Fh
.digit: add al, '0'
        cmp al, '9'
        jbe .put
        add al, 7
.put:   jmp putc

puts:   lodsb
        or al, al
        jz .done
        call putc
        jmp puts
.done:  ret

crlf:   mov al, 0Dh
        call putc
        mov al, 0Ah
putc:   push ax
        push bx
        push cx
        push dx
        mov [character], al
        mov dx, character
        mov cx, 1
        mov bx, 1
        mov ah, 40h
        int 21h
        pop dx
        pop cx
        pop bx
        pop ax
        ret

oktext    db 'OK ', 0
errtext   db 'ERR ', 0
endtext   db 'END ', 0
command   db 0
mask      db 0
path      dw 0
character db 0
dta       times 128 db 0
