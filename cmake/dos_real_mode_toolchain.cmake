# Compiles for a real-mode MS-DOS program: clang's 16-bit mode (386 code with operand-size prefixes),
# freestanding, linked by lld with the program's own script into one flat segment.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -m16: code for real mode. -mregparm=3: arguments in EAX, EDX, ECX, which saves the many operand-size
# prefixed pushes of 16-bit mode. -msoft-float with no float library: a float in the reader fails the link.
set(BL8_DOS_TARGET_FLAGS "-m16 -march=i386 -mregparm=3 -msoft-float -mno-sse -mno-mmx -fno-pic -fno-pie")
set(CMAKE_C_FLAGS_INIT "${BL8_DOS_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${BL8_DOS_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -fuse-ld=lld -Wl,--gc-sections")
