/*
 * Defines the backlight, brightness, frame-rate, OEM-information, idle and light functions with C
 * linkage. They return 0, except for the frame-rate query. They keep no state, so after
 * display_set_fps(90) display_get_fps still returns 60, and output buffers are left unwritten.
 */
#include "kx_display_vendor.h"

extern "C" {
int kx_tplcd_set_bl_work_mode(int) { return 0; }
int kx_tplcd_get_bl_support_mode_flag(void) { return 0; }
int display_get_brightness(void) { return 0; }
int display_set_brightness(int) { return 0; }
int display_get_info(char *, int) { return 0; }
int display_get_fps(void) { return 60; }
int display_set_fps(int) { return 0; }
int display_set_self_adapt_min_fps(int) { return 0; }
int display_get_fps_sequence(int *, int) { return 0; }
int display_write_to_oeminfo(int, const void *, int) { return 0; }
int display_write_to_oeminfo_ext(int, int, const void *, int) { return 0; }
int display_set_aod_brightness(int) { return 0; }
int display_set_idle_mode(int) { return 0; }
int KxSetLightBrightness(int, int) { return 0; }
int DisplayUniversal(int, void *, int) { return 0; }
int LcdSetDdicDbnStatus(void) { return 0; }
}
