/*
 * The display device record that the module's open operation hands out:
 * the platform's common device header followed by 35 operation slots, one
 * pointer each.  Filled slots hold vendor display functions; the seven empty
 * ones stay null.  The layout is read by clients byte for byte.
 */
#ifndef KX_DISPLAY_DEVICE_H
#define KX_DISPLAY_DEVICE_H

#include <stddef.h>

#include <hardware/hardware.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Becomes the `id` of the exported module descriptor. */
#define KX_DISPLAY_MODULE_ID "libkxdisplay"
/* The open operation compares the requested name with this text exactly; a null or different name
   is refused with -22. */
#define KX_DISPLAY_DEVICE_NAME "kxdisplay"
/* Slots are numbered 0 to 34. */
#define KX_DISPLAY_SLOT_COUNT 35

/* Placeholder of pointer size: it keeps the slots behind it at their offsets. The wiring assigns
   none of these, so their null comes from the clearing of the record on open, and a client must
   not call them. */
typedef void (*kx_display_unused_slot)(void);

/* Allocated with malloc on each open and released by the `close` operation in its header. No slot
   takes the record as an argument, so an operation cannot tell through which record it was called. */
typedef struct kx_display_device_t {
    /* Must stay first: open hands out the address of this member, and close passes that same
       address to free. */
    hw_device_t common;
    /*  0 */ int (*set_colortemperature)(int mode, int kelvin);
    /*  1 */ int (*set_colortemperature_for_comfort)(int kelvin);
    /*  2 */ int (*update_rgb_gamma)(int red, int green, int blue);
    /*  3 */ int (*set_comfort_mode)(int enable);
    /*  4 */ int (*set_comfort_mode_3d)(int enable);
    /*  5 */ int (*get_smart_display_supported)(void);
    /*  6 */ int (*update_color_temp_for_rg_led)(int kelvin);
    /*  7 */ int (*set_color_mode)(int mode);
    /*  8 */ int (*get_display_effect_supported)(int effect);
    /*  9 */ int (*set_display_effect_param)(int effect, const int *params, int count);
    /* 10 */ int (*set_display_effect_scene)(int scene);
    /* 11 */ int (*get_display_panel_info)(char *buffer, int size);
    /* 12 */ int (*get_display_panel_type)(void);
    /* 13 */ kx_display_unused_slot unused_13;
    /* 14 */ kx_display_unused_slot unused_14;
    /* 15 */ int (*kx_tplcd_set_bl_work_mode)(int mode);
    /* 16 */ int (*kx_tplcd_get_bl_support_mode_flag)(void);
    /* 17 */ kx_display_unused_slot unused_17;
    /* 18 */ int (*display_get_brightness)(void);
    /* 19 */ int (*display_set_brightness)(int level);
    /* 20 */ int (*display_get_info)(char *buffer, int size);
    /* 21 */ int (*display_get_fps)(void);
    /* 22 */ int (*display_set_fps)(int fps);
    /* 23 */ int (*display_set_self_adapt_min_fps)(int fps);
    /* 24 */ int (*display_get_fps_sequence)(int *sequence, int capacity);
    /* 25 */ int (*display_write_to_oeminfo)(int id, const void *data, int size);
    /* 26 */ int (*display_write_to_oeminfo_ext)(int id, int subId, const void *data, int size);
    /* 27 */ int (*display_set_aod_brightness)(int level);
    /* 28 */ int (*display_set_idle_mode)(int enable);
    /* 29 */ int (*KxSetLightBrightness)(int light, int level);
    /* 30 */ int (*DisplayUniversal)(int command, void *data, int size);
    /* 31 */ kx_display_unused_slot unused_31;
    /* 32 */ kx_display_unused_slot unused_32;
    /* 33 */ kx_display_unused_slot unused_33;
    /* 34 */ kx_display_unused_slot unused_34;
} kx_display_device_t;

#ifdef __cplusplus
}
#endif

/* Clients read the record byte for byte: checked in C++ and in C from C11
 * on. */
#if defined(__cplusplus)
#define KX_LAYOUT_CHECK(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
/* C before C11 gets neither definition, so the whole block of checks below drops out there. */
#define KX_LAYOUT_CHECK(condition, text) _Static_assert(condition, text)
#endif
#if defined(KX_LAYOUT_CHECK)
/* The header takes 120 bytes and each pointer 8, so slot 15 must lie at 120 + 8 * 15 = 240. These
   numbers hold for 64-bit builds only; a 32-bit build stops here. */
#define KX_SLOT_AT(field, slot) \
    KX_LAYOUT_CHECK(offsetof(kx_display_device_t, field) == 120 + 8 * (slot), #field)
/* 120 + 35 * 8 = 400. This also catches a slot appended at the end, which would move none of the
   offsets checked below. */
KX_LAYOUT_CHECK(sizeof(kx_display_device_t) == 400, "the device record is 400 bytes");
KX_LAYOUT_CHECK(offsetof(kx_display_device_t, common) == 0, "the common header comes first");
/* Many slots share one signature, so the compiler would accept two of them swapped; tying each
   name to its number makes such a swap fail the build. */
KX_SLOT_AT(set_colortemperature, 0);
KX_SLOT_AT(set_colortemperature_for_comfort, 1);
KX_SLOT_AT(update_rgb_gamma, 2);
KX_SLOT_AT(set_comfort_mode, 3);
KX_SLOT_AT(set_comfort_mode_3d, 4);
KX_SLOT_AT(get_smart_display_supported, 5);
KX_SLOT_AT(update_color_temp_for_rg_led, 6);
KX_SLOT_AT(set_color_mode, 7);
KX_SLOT_AT(get_display_effect_supported, 8);
KX_SLOT_AT(set_display_effect_param, 9);
KX_SLOT_AT(set_display_effect_scene, 10);
KX_SLOT_AT(get_display_panel_info, 11);
KX_SLOT_AT(get_display_panel_type, 12);
KX_SLOT_AT(unused_13, 13);
KX_SLOT_AT(unused_14, 14);
KX_SLOT_AT(kx_tplcd_set_bl_work_mode, 15);
KX_SLOT_AT(kx_tplcd_get_bl_support_mode_flag, 16);
/* Fills bytes 256 to 263, so that `display_get_brightness` lands at 264. */
KX_SLOT_AT(unused_17, 17);
KX_SLOT_AT(display_get_brightness, 18);
KX_SLOT_AT(display_set_brightness, 19);
KX_SLOT_AT(display_get_info, 20);
KX_SLOT_AT(display_get_fps, 21);
KX_SLOT_AT(display_set_fps, 22);
KX_SLOT_AT(display_set_self_adapt_min_fps, 23);
KX_SLOT_AT(display_get_fps_sequence, 24);
KX_SLOT_AT(display_write_to_oeminfo, 25);
KX_SLOT_AT(display_write_to_oeminfo_ext, 26);
KX_SLOT_AT(display_set_aod_brightness, 27);
KX_SLOT_AT(display_set_idle_mode, 28);
KX_SLOT_AT(KxSetLightBrightness, 29);
KX_SLOT_AT(DisplayUniversal, 30);
KX_SLOT_AT(unused_31, 31);
KX_SLOT_AT(unused_32, 32);
KX_SLOT_AT(unused_33, 33);
/* The last slot starts at 392 and ends at 400, the size of the record, so no padding follows it. */
KX_SLOT_AT(unused_34, 34);
#undef KX_SLOT_AT
#undef KX_LAYOUT_CHECK
#endif

#endif /* KX_DISPLAY_DEVICE_H */
