# kx_absolute_sources(VAR TARGET...): the sources that the targets list,
# as absolute paths, for builds that compile the same files again (the
# fuzz targets' flavours, the cross-check of the platform's build file).
# Generator expressions among them are left out.
function(kx_absolute_sources var)
  set(sources "")
  foreach(target IN LISTS ARGN)
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_target_property(target_sources ${target} SOURCES)
    foreach(source IN LISTS target_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}")
      list(APPEND sources "${source}")
    endforeach()
  endforeach()
  set(${var} "${sources}" PARENT_SCOPE)
endfunction()
