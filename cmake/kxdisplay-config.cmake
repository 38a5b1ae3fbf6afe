# find_package(kxdisplay CONFIG): the imported target kxdisplay::kxdisplay,
# the module under lib/hw with the public headers of include/kxdisplay.
include(${CMAKE_CURRENT_LIST_DIR}/kxdisplay-targets.cmake)
