// The display hardware module: the exported descriptor, and the open and
// close operations of the one device it offers.  The module keeps no state;
// every open hands out a fresh, independent record that the caller owns.

#include <hardware/hardware.h>

#include <android/log.h>
#include <stdlib.h>
#include <string.h>

#include "kx_display_device.h"
#include "kx_display_vendor.h"
#include "kxbounds.h"

namespace {

constexpr int kOpenFailed = -22;

// Every failure goes to the platform log at error priority, untagged, with
// the message itself as the format and no arguments.
#define KX_LOG_FAILURE(message) __android_log_print(ANDROID_LOG_ERROR, nullptr, message)

int display_close(hw_device_t *device)
{
    free(device);
    return 0;
}

void wire_slots(kx_display_device_t *dev)
{
    dev->set_colortemperature = set_colortemperature;
    dev->set_colortemperature_for_comfort = set_colortemperature_for_comfort;
    dev->update_rgb_gamma = update_rgb_gamma;
    dev->set_comfort_mode = set_comfort_mode;
    dev->set_comfort_mode_3d = set_comfort_mode_3d;
    dev->get_smart_display_supported = get_smart_display_supported;
    dev->update_color_temp_for_rg_led = update_color_temp_for_rg_led;
    dev->set_color_mode = set_color_mode;
    dev->get_display_effect_supported = get_display_effect_supported;
    dev->set_display_effect_param = set_display_effect_param;
    dev->set_display_effect_scene = set_display_effect_scene;
    dev->get_display_panel_info = get_display_panel_info;
    dev->get_display_panel_type = get_display_panel_type;
    dev->kx_tplcd_set_bl_work_mode = kx_tplcd_set_bl_work_mode;
    dev->kx_tplcd_get_bl_support_mode_flag = kx_tplcd_get_bl_support_mode_flag;
    dev->display_get_brightness = display_get_brightness;
    dev->display_set_brightness = display_set_brightness;
    dev->display_get_info = display_get_info;
    dev->display_get_fps = display_get_fps;
    dev->display_set_fps = display_set_fps;
    dev->display_set_self_adapt_min_fps = display_set_self_adapt_min_fps;
    dev->display_get_fps_sequence = display_get_fps_sequence;
    dev->display_write_to_oeminfo = display_write_to_oeminfo;
    dev->display_write_to_oeminfo_ext = display_write_to_oeminfo_ext;
    dev->display_set_aod_brightness = display_set_aod_brightness;
    dev->display_set_idle_mode = display_set_idle_mode;
    dev->KxSetLightBrightness = KxSetLightBrightness;
    dev->DisplayUniversal = DisplayUniversal;
}

int display_open(const hw_module_t *module, const char *name, hw_device_t **device)
{
    // A wrong name is not an error worth logging: the loader may probe.  A
    // null name is refused the same way rather than dereferenced.
    if (name == nullptr || strcmp(name, KX_DISPLAY_DEVICE_NAME) != 0) {
        return kOpenFailed;
    }
    if (device == nullptr) {
        KX_LOG_FAILURE("NULL device on open");
        return kOpenFailed;
    }

    auto *dev = static_cast<kx_display_device_t *>(malloc(sizeof(kx_display_device_t)));
    if (dev == nullptr) {
        KX_LOG_FAILURE("malloc failed!");
        return kOpenFailed;
    }
    // Cleared through the exported fill like any caller would; a failure is
    // reported but the record is still handed out.
    if (memset_s(dev, sizeof(*dev), 0, sizeof(*dev)) != RC_OK) {
        KX_LOG_FAILURE("memset_s dev failed\n");
    }

    dev->common.tag = HARDWARE_DEVICE_TAG;
    dev->common.version = 0;
    dev->common.module = const_cast<hw_module_t *>(module);
    dev->common.close = display_close;
    wire_slots(dev);

    *device = &dev->common;
    (void)LcdSetDdicDbnStatus();
    return 0;
}

hw_module_methods_t display_module_methods = {
    .open = display_open,
};

} // namespace

// Writable on purpose: the loader stores the library handle in `dso`.
extern "C" {
KX_PUBLIC hw_module_t HAL_MODULE_INFO_SYM = {
    .tag = HARDWARE_MODULE_TAG,
    .module_api_version = HARDWARE_MAKE_API_VERSION(1, 0),
    .hal_api_version = HARDWARE_HAL_API_VERSION,
    .id = KX_DISPLAY_MODULE_ID,
    .name = "Display HAL",
    .author = "libkxdisplay developers",
    .methods = &display_module_methods,
    .dso = nullptr,
    .reserved = {},
};
}
