; GKLAUNCH.COM: starts a DOS program with DOS EXEC, its command tail taken
; byte for byte from a file, so that no byte of it passes through a shell.
;
; LAUNCH.TXT (current directory): the directory to start in, NUL, the
; program's path, NUL, then the command tail up to the end of the file.
; RESULT.TXT (written there): 'R' and the program's exit code, or 'F' and
; the DOS error that kept it from running; left empty when DOSBox ends while
; the program runs. The launcher exits with the program's exit code.

        cpu 8086
        org 100h

TAIL_MAX        equ 126
CONTROL_MAX     equ 400
INVALID_DATA    equ 13

start:
        cld
        mov sp, stack_top
        ; Give back the memory past the stack, or EXEC finds none.
        mov bx, (image_end - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h

        ; RESULT.TXT is named with the launcher's drive, as the program may
        ; change the current one. It is made now and closed at once: a
        ; handle left open would be the program's too, one file fewer.
        mov ah, 19h
        int 21h
        add [result_name], al
        mov dx, result_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc exit_failed_silently
        mov bx, ax
        mov ah, 3Eh
        int 21h

        mov dx, control_name
        mov ax, 3D00h
        int 21h
        jc failed
        mov bx, ax
        mov dx, control
        mov cx, CONTROL_MAX
        mov ah, 3Fh
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop ax
        popf
        jc failed
        mov [control_length], ax

        ; Directory and program: the two NUL-ended texts at the start.
        mov di, control
        call skip_text
        jc bad_control
        mov [program], di
        call skip_text
        jc bad_control

        ; The tail: everything after them, at most TAIL_MAX bytes, as DOS
        ; wants it: a length byte, the text, CR.
        mov si, di
        mov cx, control
        add cx, [control_length]
        sub cx, si
        cmp cx, TAIL_MAX
        jbe .tail_fits
        mov cx, TAIL_MAX
.tail_fits:
        mov [tail], cl
        mov di, tail + 1
        rep movsb
        mov byte [di], 0Dh

        ; The directory holds its drive ("C:\GAMES\GK"): select both.
        cmp byte [control + 1], ':'
        jne .no_drive
        mov dl, [control]
        and dl, 0DFh
        sub dl, 'A'
        mov ah, 0Eh
        int 21h
.no_drive:
        mov dx, control
        mov ah, 3Bh
        int 21h
        jc failed

        ; The first two parameters in the FCBs, as COMMAND.COM fills them.
        mov si, tail + 1
        mov di, fcb1
        mov ax, 2901h
        int 21h
        mov di, fcb2
        mov ax, 2901h
        int 21h

        mov [exec_tail + 2], cs
        mov [exec_fcb1 + 2], cs
        mov [exec_fcb2 + 2], cs
        mov [saved_sp], sp
        mov [saved_ss], ss
        mov dx, [program]
        mov bx, exec_block
        mov ax, 4B00h
        int 21h
        cli
        mov ss, [cs:saved_ss]
        mov sp, [cs:saved_sp]
        sti
        push cs
        pop ds
        push cs
        pop es
        jc failed

        mov ah, 4Dh
        int 21h
        mov byte [result], 'R'
        jmp finish

bad_control:
        mov al, INVALID_DATA
failed:
        mov byte [result], 'F'
finish:
        mov [result + 1], al
        mov dx, result_name
        mov ax, 3D01h
        int 21h
        jc .unwritten
        mov bx, ax
        mov dx, result
        mov cx, 2
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
.unwritten:
        mov al, [result + 1]
        cmp byte [result], 'R'
        je exit
exit_failed_silently:
        mov al, 0FFh
exit:
        mov ah, 4Ch
        int 21h

; Moves DI past the NUL that ends the text at DI; carry when the control
; data ends first.
skip_text:
        mov cx, control
        add cx, [control_length]
        sub cx, di
        jbe .missing
        xor al, al
        repne scasb
        jne .missing
        clc
        ret
.missing:
        stc
        ret

control_name    db 'LAUNCH.TXT', 0
result_name     db 'A:\RESULT.TXT', 0

exec_block:
exec_environment dw 0
exec_tail       dw tail, 0
exec_fcb1       dw fcb1, 0
exec_fcb2       dw fcb2, 0

image_data_end:

        absolute image_data_end
control_length  resw 1
program         resw 1
saved_sp        resw 1
saved_ss        resw 1
result          resb 2
tail            resb TAIL_MAX + 2
fcb1            resb 37
fcb2            resb 37
control         resb CONTROL_MAX
                resb 256
stack_top:
image_end:
