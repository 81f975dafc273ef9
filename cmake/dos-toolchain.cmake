# Real-mode DOS .COM images with the system g++ in 16-bit code mode.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -march=i386: no cmov or SSE, which 386/486 PCs and DOSBox 0.74 lack.
# -mregparm=3 and a 4-byte stack alignment: arguments in EAX, EDX, ECX and no padding
# pushes, which in 16-bit code (every 32-bit operation carries a prefix byte) saves a
# good part of each call. The asm in platform/dos follows the same convention.
# -fomit-frame-pointer: GCC keeps EBP frames in 16-bit code otherwise, five bytes of
# prologue and epilogue in every function.
set(PC_DOS_FLAGS "-DPC_TARGET_DOS -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -fno-stack-protector \
-fno-builtin -nostdlib -ffunction-sections -fdata-sections -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi -fomit-frame-pointer")
set(CMAKE_C_FLAGS_INIT "${PC_DOS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${PC_DOS_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -no-pie -Wl,--build-id=none -Wl,--gc-sections -Wl,--no-warn-rwx-segments")
set(PC_TARGET dos CACHE STRING "Build target: host or dos" FORCE)
