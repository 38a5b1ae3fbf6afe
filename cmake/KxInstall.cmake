# `cmake --install` lays the module out as the platform expects it:
# lib/hw/libkxdisplay.default.so, with the vendor stand-ins beside it (the
# module finds them through its $ORIGIN run path), the public headers under
# include/ and the probe under bin/.
install(TARGETS kxdisplay kx_display_test kx_display_effect LIBRARY DESTINATION lib/hw)
install(TARGETS kxprobe RUNTIME DESTINATION bin)
install(FILES bounds/kxbounds.h display/kx_display_device.h DESTINATION include)
install(FILES platform/hardware/include/hardware/hardware.h DESTINATION include/hardware)
