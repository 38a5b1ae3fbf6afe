# `cmake --install` lays the module out as the platform expects it, and
# adds what a host program needs to build against the bounded library:
#   lib/hw/libkxdisplay.default.so    the module, with the vendor stand-ins
#                                     beside it (found through $ORIGIN)
#   include/kxdisplay/                kxbounds.h, kx_display_device.h
#   include/kxdisplay/host/hardware/  the host stand-in of the platform's
#                                     hardware-module header, on no search
#                                     path unless a program adds it
#   lib/pkgconfig/kxdisplay.pc        pkg-config --cflags --libs kxdisplay
#   lib/cmake/kxdisplay/              find_package(kxdisplay CONFIG) with
#                                     the imported target kxdisplay::kxdisplay
#   bin/kxprobe                       the loader probe
# and the bounded library on its own, in the default folders:
#   lib/libkxbounds.so.1, lib/libkxbounds.a, include/kxbounds.h
#   lib/pkgconfig/kxbounds.pc         pkg-config --cflags --libs kxbounds
#   lib/cmake/kxbounds/               find_package(kxbounds CONFIG) with
#                                     kxbounds::kxbounds (shared) and
#                                     kxbounds::kxbounds_static
# (lib and include as GNUInstallDirs has them.)
include(CMakePackageConfigHelpers)

set(KX_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/hw)
set(KX_HEADER_INSTALL_DIR ${CMAKE_INSTALL_INCLUDEDIR}/kxdisplay)

install(TARGETS kxdisplay kx_display_test kx_display_effect EXPORT kxdisplay-targets
  LIBRARY DESTINATION ${KX_MODULE_INSTALL_DIR})
install(TARGETS kxprobe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_target_property(kx_public_headers kxdisplay KX_PUBLIC_HEADERS)
install(FILES ${kx_public_headers} DESTINATION ${KX_HEADER_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/platform/hardware/include/hardware/hardware.h
  DESTINATION ${KX_HEADER_INSTALL_DIR}/host/hardware)

install(TARGETS kxbounds kxbounds_static EXPORT kxbounds-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/bounds/kxbounds.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# kx_install_package(NAME): the CMake package NAME, from the export set
# NAME-targets and cmake/NAME-config.cmake, with the project's version.
function(kx_install_package name)
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(EXPORT ${name}-targets NAMESPACE ${name}:: DESTINATION ${destination})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${name}-config-version.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/${name}-config.cmake
                ${PROJECT_BINARY_DIR}/${name}-config-version.cmake
    DESTINATION ${destination})
endfunction()

# The pkg-config files name the prefix that they are installed under, which
# `cmake --install --prefix` may choose only then: the body of each is
# written now, its first line at install time.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(KX_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(KX_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# kx_install_pkg_config(NAME): NAME.pc from cmake/NAME.pc.in.
function(kx_install_pkg_config name)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${PROJECT_BINARY_DIR}/${name}.pc.body @ONLY)
  install(CODE "
    set(kx_pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${name}.pc\")
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_LIBDIR}\")
      set(kx_pc_file \"\$ENV{DESTDIR}${CMAKE_INSTALL_LIBDIR}/pkgconfig/${name}.pc\")
    endif()
    message(STATUS \"Installing: \${kx_pc_file}\")
    file(READ \"${PROJECT_BINARY_DIR}/${name}.pc.body\" kx_pc_body)
    file(WRITE \"\${kx_pc_file}\" \"prefix=\${CMAKE_INSTALL_PREFIX}\\n\${kx_pc_body}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${kx_pc_file}\")
  ")
endfunction()

foreach(package kxdisplay kxbounds)
  kx_install_package(${package})
  kx_install_pkg_config(${package})
endforeach()
