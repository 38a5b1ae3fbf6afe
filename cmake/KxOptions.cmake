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
  -fno-plt)
target_link_libraries(kx_library_flags INTERFACE kx_warnings)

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
