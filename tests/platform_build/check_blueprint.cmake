# Holds Android.bp against the CMake build of the module:
#   cmake -DKX_BLUEPRINT=Android.bp -DKX_SOURCE_DIR=DIR -DKX_BUILD_FACTS=FILE -P check_blueprint.cmake
# The platform provides the hardware-module header and the log library, so
# the stand-in for the one and the host's copy of the other are not
# compared; every other include folder, library and linker input file must
# match.
cmake_minimum_required(VERSION 3.25)
include(${KX_BUILD_FACTS})
set(kx_hardware_stand_in platform/hardware/include)

file(READ ${KX_BLUEPRINT} blueprint)
string(REGEX REPLACE "//[^\n]*" "" blueprint "${blueprint}")
set(failures 0)
macro(report text)
  message("FAIL: Android.bp: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# blueprint_list(VAR property): the texts of a list property.
function(blueprint_list var property)
  set(values "")
  if(blueprint MATCHES "[ \t\n]${property}: *\\[([^]]*)\\]")
    string(REGEX MATCHALL "\"[^\"]*\"" quoted "${CMAKE_MATCH_1}")
    foreach(value IN LISTS quoted)
      string(REPLACE "\"" "" value "${value}")
      list(APPEND values "${value}")
    endforeach()
  endif()
  set(${var} "${values}" PARENT_SCOPE)
endfunction()

# blueprint_text(VAR property): the text of a string property.
function(blueprint_text var property)
  set(value "")
  if(blueprint MATCHES "[ \t\n]${property}: *\"([^\"]*)\"")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# relative_to_tree(VAR paths...): the paths inside the source tree, relative
# to it, sorted and without repeats; the others dropped.
function(relative_to_tree var)
  set(relative "")
  foreach(path IN LISTS ARGN)
    cmake_path(IS_PREFIX KX_SOURCE_DIR "${path}" NORMALIZE inside)
    if(inside AND NOT path STREQUAL "")
      file(RELATIVE_PATH path "${KX_SOURCE_DIR}" "${path}")
      list(APPEND relative "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES relative)
  list(SORT relative)
  set(${var} "${relative}" PARENT_SCOPE)
endfunction()

# compare(what cmake_list blueprint_list): both name the same entries.
function(compare what cmake_values blueprint_values)
  set(only_cmake ${cmake_values})
  set(only_blueprint ${blueprint_values})
  if(blueprint_values)
    list(REMOVE_ITEM only_cmake ${blueprint_values})
  endif()
  if(cmake_values)
    list(REMOVE_ITEM only_blueprint ${cmake_values})
  endif()
  if(only_cmake)
    report("${what} of the CMake build missing: ${only_cmake}")
  endif()
  if(only_blueprint)
    report("${what} that the CMake build does not have: ${only_blueprint}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

string(REGEX MATCHALL "cc_[a-z_]+ *{" cc_modules "${blueprint}")
list(LENGTH cc_modules cc_module_count)
if(NOT cc_module_count EQUAL 1)
  report("${cc_module_count} cc modules; only the module itself is built for the device")
endif()
if(NOT blueprint MATCHES "(^|\n)package *{" OR NOT blueprint MATCHES "(^|\n)license *{")
  report("no package and license blocks")
endif()

# Sources: the file patterns expanded as the platform expands them, where
# "**/" stands for any number of folders, none included, and "*" stays
# within one folder.
blueprint_list(patterns srcs)
set(blueprint_sources "")
foreach(pattern IN LISTS patterns)
  if(pattern MATCHES "\\*\\*/")
    string(REPLACE "**/" "" pattern "${pattern}")
    file(GLOB_RECURSE matched LIST_DIRECTORIES false "${KX_SOURCE_DIR}/${pattern}")
  else()
    file(GLOB matched LIST_DIRECTORIES false "${KX_SOURCE_DIR}/${pattern}")
  endif()
  if(NOT matched)
    report("source pattern ${pattern} matches nothing")
  endif()
  list(APPEND blueprint_sources ${matched})
endforeach()
relative_to_tree(blueprint_sources ${blueprint_sources})
relative_to_tree(cmake_sources ${KX_SOURCES})
compare("sources" "${cmake_sources}" "${blueprint_sources}")

# Include folders: the exported ones are those that the module's users get.
relative_to_tree(cmake_public ${KX_PUBLIC_INCLUDES})
relative_to_tree(cmake_private ${KX_COMPILE_INCLUDES})
list(REMOVE_ITEM cmake_public ${kx_hardware_stand_in})
list(REMOVE_ITEM cmake_private ${kx_hardware_stand_in} ${cmake_public})
blueprint_list(exported export_include_dirs)
blueprint_list(local local_include_dirs)
list(SORT exported)
list(SORT local)
compare("exported include folders" "${cmake_public}" "${exported}")
compare("local include folders" "${cmake_private}" "${local}")
blueprint_list(header_libs header_libs)
blueprint_list(exported_header_libs export_header_lib_headers)
if(NOT "libhardware_headers" IN_LIST header_libs OR NOT "libhardware_headers" IN_LIST exported_header_libs)
  report("the platform's hardware-module header (libhardware_headers) is not used and exported")
endif()

blueprint_list(shared_libs shared_libs)
compare("needed libraries" "liblog;${KX_VENDOR_LIBRARIES}" "${shared_libs}")

# Flags that the platform already gives every vendor shared library: listed
# again they are noise at best, and at worst undo its own order.
set(platform_flags -Wall -W -Wextra -fno-exceptions -fno-rtti -fvisibility-inlines-hidden -fPIC
    -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now -Wl,-z,defs -Wl,--no-undefined
    -Wl,-z,noexecstack)
foreach(property cflags cppflags conlyflags ldflags)
  blueprint_list(flags ${property})
  foreach(flag IN LISTS flags)
    if(flag IN_LIST platform_flags)
      report("${property} lists ${flag}, which the platform already sets")
    endif()
  endforeach()
endforeach()

# The export map and the binding list.
foreach(input IN LISTS KX_LINKER_INPUTS)
  string(REGEX MATCH "^([a-z_]+)=(.*)$" input "${input}")
  set(property ${CMAKE_MATCH_1})
  file(RELATIVE_PATH cmake_file "${KX_SOURCE_DIR}" "${CMAKE_MATCH_2}")
  blueprint_text(blueprint_file ${property})
  if(NOT blueprint_file STREQUAL cmake_file)
    report("${property} is '${blueprint_file}', the CMake build links with '${cmake_file}'")
  endif()
endforeach()
if(NOT KX_LINKER_INPUTS MATCHES "version_script=")
  report("the CMake build links with no version script")
endif()

blueprint_text(multilib compile_multilib)
if(NOT multilib STREQUAL "64")
  report("compile_multilib is '${multilib}', not \"64\"")
endif()
blueprint_text(cpp_std cpp_std)
if(NOT cpp_std STREQUAL "c++${KX_CXX_STANDARD}")
  report("cpp_std is '${cpp_std}', the CMake build uses c++${KX_CXX_STANDARD}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "Android.bp is out of step with the CMake build (${failures} difference(s))")
endif()
list(LENGTH cmake_sources source_count)
message("Android.bp matches the CMake build: ${source_count} sources, include folders, libraries, export map and binding list")
