# find_package(kxbounds CONFIG): the imported targets kxbounds::kxbounds
# (libkxbounds.so.1) and kxbounds::kxbounds_static (libkxbounds.a), with the
# header kxbounds.h from the default include folder.
include(${CMAKE_CURRENT_LIST_DIR}/kxbounds-targets.cmake)
