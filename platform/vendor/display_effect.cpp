/*
 * Defines the colour, gamma, comfort, effect and panel-query functions with C linkage. They ignore
 * their arguments and return 0, so a parameter array is never read and a panel-info buffer stays
 * as the caller left it.
 */
#include "kx_display_vendor.h"

extern "C" {
int set_colortemperature(int, int) { return 0; }
int set_colortemperature_for_comfort(int) { return 0; }
int update_rgb_gamma(int, int, int) { return 0; }
int set_comfort_mode(int) { return 0; }
int set_comfort_mode_3d(int) { return 0; }
int get_smart_display_supported(void) { return 0; }
int update_color_temp_for_rg_led(int) { return 0; }
int set_color_mode(int) { return 0; }
int get_display_effect_supported(int) { return 0; }
int set_display_effect_param(int, const int *, int) { return 0; }
int set_display_effect_scene(int) { return 0; }
int get_display_panel_info(char *, int) { return 0; }
int get_display_panel_type(void) { return 0; }
}
