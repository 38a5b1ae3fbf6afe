# The platform log library.  The host build uses the real library that the
# distribution packages (header <android/log.h> under /usr/include/android,
# library in the multiarch android/ folder); the 64-bit Arm build uses the
# arm64 build of the same package through multiarch.
set(KX_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
if(NOT KX_MULTIARCH)
  set(KX_MULTIARCH "${CMAKE_SYSTEM_PROCESSOR}-linux-gnu")
endif()

find_path(KX_LOG_INCLUDE_DIR android/log.h
  PATHS /usr/include/android NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(KX_LOG_LIBRARY NAMES log
  PATHS /usr/lib/${KX_MULTIARCH}/android NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

if(NOT KX_LOG_INCLUDE_DIR OR NOT KX_LOG_LIBRARY)
  message(FATAL_ERROR
    "The platform log library for ${KX_MULTIARCH} is missing: install "
    "android-liblog-dev and android-liblog (for arm64: android-liblog:arm64), "
    "or run scripts/setup.sh as root.")
endif()

add_library(kx_platform_log SHARED IMPORTED GLOBAL)
set_target_properties(kx_platform_log PROPERTIES
  IMPORTED_LOCATION "${KX_LOG_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${KX_LOG_INCLUDE_DIR}")
get_filename_component(KX_LOG_LIBRARY_DIR "${KX_LOG_LIBRARY}" DIRECTORY)
