# cmake -DOBJDUMP=objdump -DPROGRAM=FILE.elf -P check_386_code.cmake
# The DOS reader promises a 386: fails when the compiler used an instruction of a later processor (clang
# emits BSWAP for a 32-bit byte swap even for -march=i386).
execute_process(COMMAND ${OBJDUMP} -d -m i8086 ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\t(bswap|cmpxchg|xadd|cmov[a-z]*|cpuid|rdtsc|invlpg|wbinvd|invd)[^\n]*" later "${listing}")
if(later)
  list(JOIN later "\n" shown)
  message(FATAL_ERROR "the DOS reader uses instructions a 386 does not have:\n${shown}")
endif()
