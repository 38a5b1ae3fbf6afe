/*
 * Host stand-ins for the vendor display libraries libkx_display_effect.so
 * (colour, gamma, comfort and effect controls, panel queries) and
 * libkx_display_test.so (backlight, brightness, frame rate, OEM information,
 * idle and light controls, the universal entry and the DDIC status call).
 * The module only takes the addresses of the slot functions; the bodies here
 * do nothing but report success.
 */
#ifndef KX_DISPLAY_VENDOR_H
#define KX_DISPLAY_VENDOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* libkx_display_effect.so */
int set_colortemperature(int mode, int kelvin);
int set_colortemperature_for_comfort(int kelvin);
int update_rgb_gamma(int red, int green, int blue);
int set_comfort_mode(int enable);
int set_comfort_mode_3d(int enable);
int get_smart_display_supported(void);
int update_color_temp_for_rg_led(int kelvin);
int set_color_mode(int mode);
int get_display_effect_supported(int effect);
int set_display_effect_param(int effect, const int *params, int count);
int set_display_effect_scene(int scene);
int get_display_panel_info(char *buffer, int size);
int get_display_panel_type(void);

/* libkx_display_test.so */
int kx_tplcd_set_bl_work_mode(int mode);
int kx_tplcd_get_bl_support_mode_flag(void);
int display_get_brightness(void);
int display_set_brightness(int level);
int display_get_info(char *buffer, int size);
int display_get_fps(void);
int display_set_fps(int fps);
int display_set_self_adapt_min_fps(int fps);
int display_get_fps_sequence(int *sequence, int capacity);
int display_write_to_oeminfo(int id, const void *data, int size);
int display_write_to_oeminfo_ext(int id, int subId, const void *data, int size);
int display_set_aod_brightness(int level);
int display_set_idle_mode(int enable);
int KxSetLightBrightness(int light, int level);
int DisplayUniversal(int command, void *data, int size);
int LcdSetDdicDbnStatus(void);

#ifdef __cplusplus
}
#endif

#endif /* KX_DISPLAY_VENDOR_H */
