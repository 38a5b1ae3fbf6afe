/*
 * Host stand-in for the platform's hardware-module interface: just the
 * records and tags that a module and its loader share.  The layouts are the
 * platform's 64-bit ones and are checked field by field below.
 */
#ifndef KX_PLATFORM_HARDWARE_H
#define KX_PLATFORM_HARDWARE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KX_MAKE_TAG(a, b, c, d) \
    (((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d))

#define HARDWARE_MODULE_TAG KX_MAKE_TAG('H', 'W', 'M', 'T') /* 0x48574D54 */
#define HARDWARE_DEVICE_TAG KX_MAKE_TAG('H', 'W', 'D', 'T') /* 0x48574454 */

#define HARDWARE_MAKE_API_VERSION(maj, min) ((((maj) & 0xff) << 8) | ((min) & 0xff))
#define HARDWARE_HAL_API_VERSION HARDWARE_MAKE_API_VERSION(1, 0)

/* The symbol under which the loader looks up a module's descriptor. */
#define HAL_MODULE_INFO_SYM HMI
#define HAL_MODULE_INFO_SYM_AS_STR "HMI"

struct hw_module_t;
struct hw_module_methods_t;
struct hw_device_t;

typedef struct hw_module_t {
    uint32_t tag;
    uint16_t module_api_version;
    uint16_t hal_api_version;
    const char *id;
    const char *name;
    const char *author;
    struct hw_module_methods_t *methods;
    void *dso; /* written by the loader after it maps the module */
    uint64_t reserved[32 - 7];
} hw_module_t;

typedef struct hw_module_methods_t {
    int (*open)(const struct hw_module_t *module, const char *id, struct hw_device_t **device);
} hw_module_methods_t;

typedef struct hw_device_t {
    uint32_t tag;
    uint32_t version;
    struct hw_module_t *module;
    uint64_t reserved[12];
    int (*close)(struct hw_device_t *device);
} hw_device_t;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(hw_module_t) == 248);
static_assert(offsetof(hw_module_t, tag) == 0);
static_assert(offsetof(hw_module_t, module_api_version) == 4);
static_assert(offsetof(hw_module_t, hal_api_version) == 6);
static_assert(offsetof(hw_module_t, id) == 8);
static_assert(offsetof(hw_module_t, name) == 16);
static_assert(offsetof(hw_module_t, author) == 24);
static_assert(offsetof(hw_module_t, methods) == 32);
static_assert(offsetof(hw_module_t, dso) == 40);
static_assert(offsetof(hw_module_t, reserved) == 48);
static_assert(sizeof(hw_module_methods_t) == 8);
static_assert(sizeof(hw_device_t) == 120);
static_assert(offsetof(hw_device_t, tag) == 0);
static_assert(offsetof(hw_device_t, version) == 4);
static_assert(offsetof(hw_device_t, module) == 8);
static_assert(offsetof(hw_device_t, reserved) == 16);
static_assert(offsetof(hw_device_t, close) == 112);
static_assert(HARDWARE_MODULE_TAG == 0x48574D54u);
static_assert(HARDWARE_DEVICE_TAG == 0x48574454u);
#endif

#endif /* KX_PLATFORM_HARDWARE_H */
