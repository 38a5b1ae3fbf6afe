# Compiler flags shared by every target, and the stricter set for the
# library itself.

# Warnings apply to our own code only (not to GoogleTest built from source).
add_library(kx_warnings INTERFACE)
target_compile_options(kx_warnings INTERFACE -Wall -Wextra -Werror)

# The library: no exceptions, no RTTI, nothing exported unless marked.
add_library(kx_library_flags INTERFACE)
target_compile_options(kx_library_flags INTERFACE
  -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden
  # Calls of the C library go straight through the GOT instead of bouncing
  # through a PLT stub: one indirect jump less per call.  Safe because the
  # module is linked with immediate binding, so the GOT is filled at load.
  -fno-plt
  # Debug information in every build type: it changes no instruction, and
  # the ABI check (tests/abi) reads the public records' layouts and the
  # functions' types from it.  Packaging strips it into a file of its own,
  # as the platform's build does.
  -g)
target_link_libraries(kx_library_flags INTERFACE kx_warnings)

# The device's C library has no FILE fields to read; KX_PORTABLE_LIBC
# builds the scan stream's standard-call path on glibc too, so that what the
# device compiles is also built and tested here.  bounds/c_library.h makes
# the choice from it.
option(KX_PORTABLE_LIBC "Use the C library's standard calls only, as on the device, also on glibc" OFF)
if(KX_PORTABLE_LIBC)
  target_compile_definitions(kx_library_flags INTERFACE KX_PORTABLE_LIBC=1)
endif()

# Loops start on 32-byte boundaries on x86-64.  The scan engine's times
# moved by up to a quarter with where the linker happened to place its
# loops, the instructions unchanged (a line of four fields took 117 ns in
# one build of the module and 143 ns in the next, with fewer instructions);
# aligned, they hold.  The Arm builds keep the compiler's own choice.
include(CheckCXXCompilerFlag)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  check_cxx_compiler_flag(-falign-loops=32 KX_CXX_HAS_ALIGN_LOOPS)
  if(KX_CXX_HAS_ALIGN_LOOPS)
    target_compile_options(kx_library_flags INTERFACE -falign-loops=32)
  endif()
endif()

# Code in pages of its own: the read-only data, the symbol tables and the
# ELF headers are then mapped without execute permission, so no constant
# table offers gadgets.  The x86-64 linker does so by default; the 64-bit
# Arm one does not, and maps them all in one executable segment.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,separate-code" KX_LINKER_HAS_SEPARATE_CODE)
if(KX_LINKER_HAS_SEPARATE_CODE)
  target_link_options(kx_library_flags INTERFACE "LINKER:-z,separate-code")
endif()

# The library is hardened as the platform hardens its own: stack guards on
# every function with an array or an address-taken local, probes that keep a
# large frame from stepping over the guard page, checked C library calls
# where an object size is known, control-flow protection (indirect-branch
# landing pads and a shadow stack on x86-64, branch targets and signed
# return addresses on 64-bit Arm) and a stack that is never executable.
option(KX_HARDEN "Build the library with the platform's hardening flags" ON)
if(KX_HARDEN)
  set(KX_HARDENING_CANDIDATES -fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    list(APPEND KX_HARDENING_CANDIDATES -fcf-protection=full)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    list(APPEND KX_HARDENING_CANDIDATES -mbranch-protection=standard)
  endif()
  foreach(flag IN LISTS KX_HARDENING_CANDIDATES)
    string(MAKE_C_IDENTIFIER "KX_CXX_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      target_compile_options(kx_library_flags INTERFACE ${flag})
    else()
      message(STATUS "Hardening: ${CMAKE_CXX_COMPILER_ID} does not take ${flag}; left out")
    endif()
  endforeach()
  # The checked calls need the optimiser (the C library warns without it).
  # Undefined first, so that a level that the compiler or the caller's flags
  # already set is replaced instead of redefined.
  target_compile_options(kx_library_flags INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(kx_library_flags INTERFACE "LINKER:-z,noexecstack")
endif()

if(KX_SANITIZE)
  set(KX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${KX_SANITIZER_FLAGS})
  add_link_options(${KX_SANITIZER_FLAGS})
endif()

if(KX_SANITIZE_THREAD)
  if(KX_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Whether a sanitizer runtime lives in every program: it owns malloc and the
# C library's memory functions, and the module finds it only at load time.
if(KX_SANITIZE OR KX_SANITIZE_THREAD)
  set(KX_SANITIZER_RUNTIME ON)
else()
  set(KX_SANITIZER_RUNTIME OFF)
endif()

# Shared libraries refuse undefined symbols, except under the sanitizers,
# whose runtime lives in the executable and is only found at load time.
if(KX_SANITIZER_RUNTIME)
  set(KX_NO_UNDEFINED "")
else()
  set(KX_NO_UNDEFINED "LINKER:-z,defs")
endif()

# Optimising for size, g++ on x86-64 turns every memset and memcpy of a size
# unknown at compile time into a byte-wise string instruction: the bounded
# fills and copies would then no longer hand their long blocks to the C
# library's memset and memcpy, as they do in every other build.  Copies and
# fills of a fixed small size stay inline.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  target_compile_options(kx_library_flags INTERFACE "$<$<CONFIG:MinSizeRel>:-mstringop-strategy=libcall>")
endif()

# clang writes DWARF 5 by default, whose forms valgrind 3.19 (Debian 12)
# cannot read: it gives up on the whole program, so the memcheck runs of a
# Debug or RelWithDebInfo build would fail before a test ran.  The version
# applies only where a build asks for debug information.
add_compile_options("$<$<COMPILE_LANG_AND_ID:C,Clang>:-fdebug-default-version=4>"
                    "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:-fdebug-default-version=4>")

# kx_link_exports(TARGET EXPORT_MAP FILE PREEMPTIBLE FILE): how each shared
# library of the tree is linked.  The version script exports exactly the
# public symbols; only those that the second list names stay preemptible,
# every other call of the library's own exports binds inside it.  Relocations
# are read-only after load, bound at once, never in the text, and needed
# libraries are kept only where they are used.
function(kx_link_exports target)
  cmake_parse_arguments(ARG "" "EXPORT_MAP;PREEMPTIBLE" "" ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORT_MAP} ${ARG_PREEMPTIBLE})
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${ARG_EXPORT_MAP}"
    "LINKER:--dynamic-list=${ARG_PREEMPTIBLE}"
    "LINKER:-z,relro" "LINKER:-z,now" "LINKER:-z,text"
    "LINKER:--as-needed"
    ${KX_NO_UNDEFINED})
endfunction()
